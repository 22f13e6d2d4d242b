" Vim syntax file
" Language: zentrofalk project source (.zfp)
" The format's shapes rather than its vocabulary: a section header is a word alone at the
" start of a line, a class a capitalised word that starts a node line or follows a label's
" colon, a field the word before '='. Class names and fields come from `zfproj describe`
" (and, in an editor with the language server, from its completion).

if exists("b:current_syntax")
  finish
endif

syn match   zfpComment     "#\(\x\{8}\>\)\@!.*$" contains=@Spell
syn match   zfpComment     "^\s*#.*$" contains=@Spell
syn region  zfpString      start=+"+ skip=+\\\\\|\\"+ end=+"+ oneline contains=zfpEscape
syn match   zfpEscape      contained "\\\(["\\nt]\|x\x\x\)"
syn match   zfpColour      "\s\zs#\x\{8}\>"
syn match   zfpNumber      "\<-\=\d\+\(\.\d*\)\=\>"
syn match   zfpNumber      "\s\zs-\=\.\d\+\>"
syn match   zfpTime        "@[A-Za-z0-9_.+-]\+"
syn match   zfpTime        "\<\d\+\(\.\d\+\)\=\(b\|bar\)\>"
syn match   zfpSection     "^\h\w*\ze\s*\(#.*\)\=$"
syn match   zfpLabel       "^\s*\zs\h\w*\ze\s*:"
syn match   zfpClass       ":\s*\zs\u\w*"
syn match   zfpClass       "^\s\+\zs\u\w*\ze\s*\(#.*\)\=$"
syn match   zfpField       "^\s\+\zs\h\w*\ze\s*="
syn keyword zfpKeyword     include link curve curves sync control track clip from to at offset scale key
syn keyword zfpKeyword     cc pitchbend osc
syn match   zfpKeyword     "->"
syn match   zfpOperator    "[=,()]"

hi def link zfpComment  Comment
hi def link zfpString   String
hi def link zfpEscape   SpecialChar
hi def link zfpColour   Constant
hi def link zfpNumber   Number
hi def link zfpTime     Special
hi def link zfpSection  PreProc
hi def link zfpLabel    Identifier
hi def link zfpClass    Type
hi def link zfpField    Function
hi def link zfpKeyword  Keyword
hi def link zfpOperator Operator

let b:current_syntax = "zfp"
