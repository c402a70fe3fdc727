# fish completion for melvane
complete -c melvane -f
complete -c melvane -s h -l help -d 'Show the options and end'
complete -c melvane -s v -l version -d 'Show the version and end'
complete -c melvane -l home -x -a '(__fish_complete_directories)' -d 'Keep settings, cache files and melvane.conf in a folder'
complete -c melvane -l search -d 'Search for the lyrics of an artist and a song'
complete -c melvane -l search-playing -d 'Search for the lyrics of the song playing'
complete -c melvane -l now-playing -d 'Print the song playing'
complete -c melvane -l json -d 'Print a JSON document'
complete -c melvane -l lrc -d 'Print the first result with timings as an LRC file'
complete -c melvane -l library -x -a '(__fish_complete_directories)' -d 'Write lyrics beside the music files of a folder'
complete -c melvane -l embed -d "With --library: write the lyrics into the songs' tags"
complete -c melvane -l overwrite -d 'With --library: replace the lyrics there'
complete -c melvane -l retry-missing -d 'With --library: ask again for the songs LRCLIB lacked lately'
complete -c melvane -l jobs -x -a '1 2 3 4' -d 'With --library: LRCLIB requests at once'
complete -c melvane -l publish -r -F -a '(__fish_complete_suffix .lrc)' -d 'Publish the timed lyrics of an LRC file to LRCLIB'
complete -c melvane -l follow -d 'Print each line of the playing song as it is sung'
