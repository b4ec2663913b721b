" Vellumo TEXT sources: files ending in .vlm.
autocmd BufRead,BufNewFile *.vlm setfiletype vellumo
