# bash completion for vellumo-cli: commands, their options, and file or
# directory names where a command or an option takes a path.
# Installed as share/bash-completion/completions/vellumo-cli; to try it
# without installing:  source docs/completion/vellumo-cli.bash

_vellumo_cli() {
    local cur="${COMP_WORDS[COMP_CWORD]}"
    local prev=""
    ((COMP_CWORD > 0)) && prev="${COMP_WORDS[COMP_CWORD - 1]}"
    local commands="parse build check init serve lsp help"

    # The command is the first word after the program that is not an option.
    local command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case "${COMP_WORDS[i]}" in
            -*) ;;
            *) command="${COMP_WORDS[i]}"; break ;;
        esac
    done

    local options
    case "$command" in
        "") options="-h --help -V --version" ;;
        parse) options="-h --help -o --o" ;;
        build) options="-h --help --sidecar -o --o --base-json --final-json --no-strict --sandbox" ;;
        check) options="-h --help --sidecar --format --deny-warnings --sandbox --pin --fix" ;;
        init) options="-h --help --force --minimal" ;;
        serve) options="-h --help --sidecar --no-strict --sandbox --port --host --allow-host" ;;
        lsp) options="-h --help --stdio --sandbox" ;;
        help) options="-h --help" ;;
        *) return 0 ;;
    esac

    # Options that take a path.
    case "$prev" in
        --format)
            mapfile -t COMPREPLY < <(compgen -W "text json" -- "$cur")
            return 0
            ;;
        --port | --host | --allow-host)
            # A number, an address or a name: nothing to offer.
            COMPREPLY=()
            return 0
            ;;
        -o | --o | --sidecar | --base-json | --final-json)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
            ;;
    esac

    if [[ "$cur" == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return 0
    fi

    case "$command" in
        "") mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur") ;;
        help)
            # One command name, once.
            if ((COMP_CWORD == i + 1)); then
                mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
            else
                COMPREPLY=()
            fi
            ;;
        parse | build | serve | check)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        init)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            ;;
    esac
    return 0
}
complete -F _vellumo_cli vellumo-cli
