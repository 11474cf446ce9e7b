# Fails unless the guide holds the program's source, whole.
file(READ ${GUIDE} guide)
file(READ ${PROGRAM} program)
string(FIND "${guide}" "${program}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${GUIDE} does not show ${PROGRAM} as it is")
endif()
