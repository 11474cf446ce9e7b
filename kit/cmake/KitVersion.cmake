# The kit's version, which numbers the whole release: the tree's top project
# takes it from here, so the kit built on its own has it in its own folder.
set(UIKIT_VERSION 2.4.1)
