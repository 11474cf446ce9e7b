module pointerrule

go 1.19
