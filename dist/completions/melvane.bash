# bash completion for melvane                                  -*- shell-script -*-

_melvane()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        --home | --library)
            # One folder name per line, so that names with spaces stay whole.
            compopt -o filenames 2>/dev/null
            local IFS=$'\n'
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --jobs)
            COMPREPLY=($(compgen -W '1 2 3 4' -- "$cur"))
            return
            ;;
        --publish)
            compopt -o filenames 2>/dev/null
            local IFS=$'\n'
            COMPREPLY=($(compgen -f -X '!*.[lL][rR][cC]' -- "$cur") $(compgen -d -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--home --search --search-playing --now-playing --json --lrc
            --library --embed --overwrite --retry-missing --jobs --publish --follow --help --version' -- "$cur"))
    fi
}
complete -F _melvane melvane

# ex: filetype=sh
