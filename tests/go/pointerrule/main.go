// Checks a Go program that calls a DLL through syscall against the pointer
// rule of the C interface's guide, with the compiler's own escape analysis:
//   - every proc is made once, in a package-level variable;
//   - every pointer handed to the DLL is converted to uintptr right in the
//     argument list of a proc's Call, or of a function marked
//     //go:uintptrescapes whose variadic or last parameters are uintptr;
//   - what such a pointer points to is on the heap, as the compiler decided
//     (go build -gcflags=-m): a local variable "moved to heap", a slice
//     made in the function not left on the stack. Go moves stacks, so a
//     target on the stack may move while the DLL writes through it.
//
// Usage: pointerrule <package folder> <file of go build -gcflags=-m's output>
// Prints one line per pointer and per finding; exits 1 on any finding.
package main

import (
	"bufio"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"path/filepath"
	"sort"
	"strings"
)

// decisions is what the compiler printed, by "file:line:column".
type decisions map[string][]string

func readDecisions(path string) (decisions, error) {
	file, err := os.Open(path)
	if err != nil {
		return nil, err
	}
	defer file.Close()
	found := decisions{}
	lines := bufio.NewScanner(file)
	for lines.Scan() {
		// ./main.go:158:6: moved to heap: text
		parts := strings.SplitN(lines.Text(), ": ", 2)
		if len(parts) != 2 {
			continue
		}
		where := filepath.Base(strings.TrimPrefix(parts[0], "./"))
		found[where] = append(found[where], parts[1])
	}
	return found, lines.Err()
}

type checker struct {
	fset      *token.FileSet
	decided   decisions
	escaping  map[string]bool // functions marked //go:uintptrescapes with uintptr parameters
	findings  []string
	pointers  int
	converted map[ast.Expr]bool // conversions that are a direct argument of an allowed call
}

func (c *checker) position(p token.Pos) string {
	at := c.fset.Position(p)
	return fmt.Sprintf("%s:%d:%d", filepath.Base(at.Filename), at.Line, at.Column)
}

func (c *checker) find(p token.Pos, format string, args ...any) {
	c.findings = append(c.findings, c.position(p)+": "+fmt.Sprintf(format, args...))
}

func (c *checker) says(p token.Pos, test func(string) bool) bool {
	for _, line := range c.decided[c.position(p)] {
		if test(line) {
			return true
		}
	}
	return false
}

// pointerConversion answers the operand of uintptr(unsafe.Pointer(operand)).
func pointerConversion(e ast.Expr) (ast.Expr, bool) {
	outer, ok := e.(*ast.CallExpr)
	if !ok || len(outer.Args) != 1 || !isIdent(outer.Fun, "uintptr") {
		return nil, false
	}
	inner, ok := unparen(outer.Args[0]).(*ast.CallExpr)
	if !ok || len(inner.Args) != 1 || !isSelector(inner.Fun, "unsafe", "Pointer") {
		return nil, false
	}
	return inner.Args[0], true
}

func unparen(e ast.Expr) ast.Expr {
	for {
		p, ok := e.(*ast.ParenExpr)
		if !ok {
			return e
		}
		e = p.X
	}
}

func isIdent(e ast.Expr, name string) bool {
	id, ok := e.(*ast.Ident)
	return ok && id.Name == name
}

func isSelector(e ast.Expr, left, right string) bool {
	s, ok := e.(*ast.SelectorExpr)
	return ok && isIdent(s.X, left) && s.Sel.Name == right
}

// allowedCall says whether a conversion in this call's argument list keeps
// its target alive: a proc's Call or a function marked //go:uintptrescapes.
func (c *checker) allowedCall(call *ast.CallExpr) bool {
	switch f := call.Fun.(type) {
	case *ast.SelectorExpr:
		return f.Sel.Name == "Call"
	case *ast.Ident:
		return c.escaping[f.Name]
	}
	return false
}

// markedEscaping: the directive in the function's own comment, and the
// parameters it can apply to.
func markedEscaping(f *ast.FuncDecl) bool {
	if f.Doc == nil || f.Recv != nil {
		return false
	}
	marked := false
	for _, comment := range f.Doc.List {
		marked = marked || strings.TrimSpace(comment.Text) == "//go:uintptrescapes"
	}
	params := f.Type.Params.List
	if !marked || len(params) == 0 {
		return false
	}
	last := params[len(params)-1].Type
	if dots, ok := last.(*ast.Ellipsis); ok {
		last = dots.Elt
	}
	return isIdent(last, "uintptr")
}

// declaration is the identifier that declares a local variable, or nil for a
// package-level one (static storage) and anything that is no variable.
func declaration(id *ast.Ident, packageLevel map[*ast.Object]bool) *ast.Ident {
	if id.Obj == nil || id.Obj.Kind != ast.Var || packageLevel[id.Obj] {
		return nil
	}
	var names []*ast.Ident
	switch d := id.Obj.Decl.(type) {
	case *ast.ValueSpec:
		names = d.Names
	case *ast.Field:
		names = d.Names
	case *ast.AssignStmt:
		for _, left := range d.Lhs {
			if name, ok := left.(*ast.Ident); ok {
				names = append(names, name)
			}
		}
	}
	for _, name := range names {
		if name.Name == id.Name {
			return name
		}
	}
	return nil
}

// initializer is the expression a local variable was declared with, if any.
func initializer(declared *ast.Ident) ast.Expr {
	var left []ast.Expr
	var right []ast.Expr
	switch d := declared.Obj.Decl.(type) {
	case *ast.ValueSpec:
		for _, name := range d.Names {
			left = append(left, name)
		}
		right = d.Values
	case *ast.AssignStmt:
		left, right = d.Lhs, d.Rhs
	}
	if len(left) != len(right) {
		return nil
	}
	for i := range left {
		if left[i] == declared {
			return right[i]
		}
	}
	return nil
}

// checkTarget: what the pointer points to is on the heap. &x, &x.f and &x[i]
// of an array are the variable x itself; &s[i] of a slice is its array,
// which the slice's make or literal in this function must not leave on the stack.
func (c *checker) checkTarget(operand ast.Expr, packageLevel map[*ast.Object]bool) {
	address, ok := unparen(operand).(*ast.UnaryExpr)
	if !ok || address.Op != token.AND {
		return // a pointer value: memory of the DLL, or allocated elsewhere
	}
	c.pointers++
	e, indexed := unparen(address.X), false
	for {
		switch part := e.(type) {
		case *ast.SelectorExpr:
			e = unparen(part.X)
			continue
		case *ast.IndexExpr:
			e, indexed = unparen(part.X), true
			continue
		}
		break
	}
	root, ok := e.(*ast.Ident)
	if !ok {
		return
	}
	declared := declaration(root, packageLevel)
	if declared == nil {
		return
	}
	if c.says(declared.Pos(), func(line string) bool { return line == "moved to heap: "+root.Name }) {
		return
	}
	if indexed {
		if made := initializer(declared); made != nil {
			if c.says(made.Pos(), func(line string) bool { return strings.HasSuffix(line, " does not escape") }) {
				c.find(address.Pos(), "the array of %s, handed to the DLL, stays on the stack", root.Name)
			}
			return
		}
		if _, array := declared.Obj.Decl.(*ast.ValueSpec); !array {
			return // a slice from elsewhere: its array was allocated by another function
		}
	}
	c.find(address.Pos(), "%s, handed to the DLL, stays on the stack (not moved to heap)", root.Name)
}

func main() {
	if len(os.Args) != 3 {
		fmt.Fprintln(os.Stderr, "usage: pointerrule <package folder> <go build -gcflags=-m output>")
		os.Exit(2)
	}
	decided, err := readDecisions(os.Args[2])
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(2)
	}
	fset := token.NewFileSet()
	packages, err := parser.ParseDir(fset, os.Args[1], func(info os.FileInfo) bool {
		return !strings.HasSuffix(info.Name(), "_test.go")
	}, parser.ParseComments)
	if err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(2)
	}
	c := &checker{fset: fset, decided: decided, escaping: map[string]bool{}, converted: map[ast.Expr]bool{}}
	var files []*ast.File
	for _, p := range packages {
		for _, f := range p.Files {
			files = append(files, f)
		}
	}
	sort.Slice(files, func(i, j int) bool { return files[i].Pos() < files[j].Pos() })
	packageLevel := map[*ast.Object]bool{}
	for _, f := range files {
		for _, o := range f.Scope.Objects {
			packageLevel[o] = true
		}
		for _, d := range f.Decls {
			if fn, ok := d.(*ast.FuncDecl); ok && markedEscaping(fn) {
				c.escaping[fn.Name.Name] = true
			}
		}
	}
	for _, f := range files {
		for _, d := range f.Decls {
			fn, ok := d.(*ast.FuncDecl)
			if !ok || fn.Body == nil {
				continue
			}
			ast.Inspect(fn.Body, func(n ast.Node) bool {
				call, ok := n.(*ast.CallExpr)
				if !ok {
					return true
				}
				if s, ok := call.Fun.(*ast.SelectorExpr); ok && (s.Sel.Name == "NewProc" || s.Sel.Name == "NewLazyDLL") {
					c.find(call.Pos(), "%s inside %s: make the DLL and each proc once, in package-level variables", s.Sel.Name, fn.Name.Name)
				}
				for _, argument := range call.Args {
					if operand, ok := pointerConversion(argument); ok {
						c.converted[argument] = true
						if !c.allowedCall(call) {
							c.find(argument.Pos(), "a pointer converted for a call that is neither a proc's Call nor marked //go:uintptrescapes")
						}
						c.checkTarget(operand, packageLevel)
					}
				}
				return true
			})
			ast.Inspect(fn.Body, func(n ast.Node) bool {
				if e, ok := n.(ast.Expr); ok && !c.converted[e] {
					if _, ok := pointerConversion(e); ok {
						c.find(e.Pos(), "a pointer converted to uintptr outside a call's argument list")
					}
				}
				return true
			})
		}
	}
	fmt.Printf("%d pointers to Go variables handed to the DLL\n", c.pointers)
	for _, finding := range c.findings {
		fmt.Println(finding)
	}
	if len(c.findings) > 0 || c.pointers == 0 {
		os.Exit(1)
	}
}
