" Vim syntax file for Vellumo TEXT sources (*.vlm).
" The line rules are the parser's (vellumo-parser): a heading is a section
" number and a title with a blank line above and below; cover lines start
" with a space and stand before the first heading; a bullet is a hyphen and
" white space, indented by steps of two spaces; an ordered item is a number
" and a closing parenthesis at column 0. Links are what the page links:
" addresses with a scheme, and dotted words ending in lower-case letters.

if exists('b:current_syntax')
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

syntax case match

" What every line rule refuses: a tab, and white space at the end of a line.
syntax match vellumoBadSpace /\t\|\s\+$/

" Links, in paragraphs and list items (titles, the description and cover
" lines are never linked). Punctuation at the end of a word stays outside the
" link; a WORD JOINER after a dot keeps the word plain (the pattern needs a
" letter right after the dot).
syntax match vellumoLink /\%(https\?:\/\/\|mailto:\)[^ \t"'<>]*[^ \t"'<>.,:;!?)\]}]/
syntax match vellumoLink /\<[A-Za-z0-9][A-Za-z0-9-]*\%(\.[A-Za-z0-9-]\+\)*\.[a-z]\{2,}\>\%(\/[^ \t"'<>]*[^ \t"'<>.,:;!?)\]}]\)\=/

" List markers; the item text after them is ordinary text with its links.
syntax match vellumoBullet /^\%(  \)\{0,2}-\ze\s\+\S/
syntax match vellumoOrderedItem /^\d\+)\ze\s\+\S/

" A heading: a section number (digits separated by dots, optionally ending in a
" dot), white space and a title, with a blank line directly above (or the
" first line of the file) and a blank line directly below.
syntax match vellumoHeading /\%(\%^\|^\s*\n\)\@<=\d\+\%(\.\d\+\)*\.\=\s\+\S.*\ze\n\s*$/ contains=vellumoHeadingNumber,vellumoBadSpace
syntax match vellumoHeadingNumber /^\d\+\%(\.\d\+\)*\.\=/ contained

" The front matter: everything before the first heading. Its first line is the
" title, a second line without a blank line between is the subtitle, and the
" lines starting with a space are cover lines: a key, a colon and a value, or
" a comment.
syntax region vellumoFrontMatter start=/\%^/ end=/\%(^\s*\n\)\@<=\ze\d\+\%(\.\d\+\)*\.\=\s\+\S.*\n\s*$/
      \ contains=vellumoTitle,vellumoSubtitle,vellumoCoverLine,vellumoBadSpace keepend
syntax match vellumoTitle /\%1l\S.*/ contained contains=vellumoBadSpace
syntax match vellumoSubtitle /\%2l\S.*/ contained contains=vellumoBadSpace
syntax match vellumoCoverLine /^\s\+\S.*/ contained contains=vellumoCoverKey,vellumoCoverUnknownKey,vellumoBadSpace
syntax match vellumoCoverUnknownKey /^\s\+\zs[A-Za-z][A-Za-z0-9 _-]*:/ contained nextgroup=vellumoCoverValue skipwhite
syntax match vellumoCoverKey /\c^\s\+\zs\%(author\|version\|language\|status\|comments\)\s*:/ contained
      \ nextgroup=vellumoCoverValue skipwhite
syntax match vellumoCoverValue /\S.*/ contained contains=vellumoBadSpace

" Syncing: a heading line ends the front matter, so highlighting can start
" from the nearest one above the screen instead of from the top of a long file.
syntax sync match vellumoSync grouphere NONE /\%(^\s*\n\)\@<=\d\+\%(\.\d\+\)*\.\=\s\+\S.*\n\s*$/
syntax sync minlines=200

highlight default link vellumoTitle Title
highlight default link vellumoSubtitle Title
highlight default link vellumoHeading Title
highlight default link vellumoHeadingNumber Number
highlight default link vellumoCoverLine Comment
highlight default link vellumoCoverKey Identifier
highlight default link vellumoCoverUnknownKey Error
highlight default link vellumoCoverValue String
highlight default link vellumoBullet Special
highlight default link vellumoOrderedItem Special
highlight default link vellumoLink Underlined
highlight default link vellumoBadSpace Error

let b:current_syntax = 'vellumo'

let &cpo = s:cpo_save
unlet s:cpo_save
