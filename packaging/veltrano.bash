# bash completion for veltrano and veltrano-hub
_veltrano() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--help --version --' -- "$cur"))
    else
        # Cartridges: .v32 files and zipped packages, and folders to look in.
        COMPREPLY=($(compgen -f -X '!*.@(v32|V32|zip)' -- "$cur") $(compgen -d -- "$cur"))
    fi
}
complete -o filenames -F _veltrano veltrano

_veltrano_hub() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
    --site | --data) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --pad-page) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --database) COMPREPLY=($(compgen -W 'QSQLITE QPSQL' -- "$cur")); return ;;
    --listen | --client-id | --audience | --issuer | --token-lifetime | --max-rooms | --phones-per-room | \
        --db-name | --db-host | --db-port | --db-user) return ;;
    esac
    COMPREPLY=($(compgen -W '--listen --site --data --pad-page --client-id --audience --issuer
        --token-lifetime --max-rooms --phones-per-room --database --db-name --db-host --db-port
        --db-user --help --version' -- "$cur"))
}
complete -o filenames -F _veltrano_hub veltrano-hub
