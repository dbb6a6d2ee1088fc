# Completion of highrise's command line for bash.
_highrise() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # bash splits "--set Offline=tr" at the "=": the value of a setting is being typed.
    if [[ $prev == "=" && $COMP_CWORD -ge 3 && ${COMP_WORDS[COMP_CWORD - 3]} == --set ]]; then
        case ${COMP_WORDS[COMP_CWORD - 2]} in
            Offline) COMPREPLY=($(compgen -W 'true false' -- "$cur")) ;;
            DataDir | CloudDir) COMPREPLY=($(compgen -d -- "$cur")) ;;
        esac
        return
    fi
    case $prev in
        --mode)
            COMPREPLY=($(compgen -W 'classic flip pro timer' -- "$cur"))
            return
            ;;
        --autoplay)
            COMPREPLY=($(compgen -W 'perfect random' -- "$cur"))
            return
            ;;
        --data-dir)
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --screenshot | --frame-log | --replay | --record)
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --frames | --seed | --window)
            return
            ;;
        --set)
            COMPREPLY=($(compgen -W 'TimeServerUrl= TimeServerTimeoutMs= StorePageLink=
                RateUrl= DataDir= CloudDir= Offline= PlayerName= DefaultLeaderboardId=
                PlatformIds= PlatformIds.' -- "$cur"))
            compopt -o nospace 2>/dev/null
            return
            ;;
    esac
    COMPREPLY=($(compgen -W '--mode --headless --frames --autoplay --seed --data-dir --set
        --screenshot --frame-log --replay --record --window --verbose --help --version' -- "$cur"))
}
complete -F _highrise highrise
