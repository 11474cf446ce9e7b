module corvelui

go 1.19
