" zentrofalk project sources
autocmd BufNewFile,BufRead *.zfp setfiletype zfp
