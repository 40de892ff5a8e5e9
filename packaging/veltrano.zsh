#compdef veltrano veltrano-hub

case $service in
veltrano)
    _arguments \
        '(- *)'{-h,--help}'[show the usage and leave]' \
        '(- *)'{-v,--version}'[show the version and leave]' \
        '1:cartridge:_files -g "*.(v32|V32|zip)(-.)"'
    ;;
veltrano-hub)
    _arguments \
        '--listen[address and port to listen on]:host\:port:' \
        '--site[folder of the website]:folder:_directories' \
        '--data[folder of the hub'"'"'s own data]:folder:_directories' \
        '--pad-page[the phone page]:file:_files' \
        '--client-id[the application'"'"'s client identifier]:id:' \
        '--audience[the API identifier of access tokens]:url:' \
        '--issuer[the identity tokens'"'"' issuer]:url:' \
        '--token-lifetime[seconds an access token stays valid]:seconds:' \
        '--max-rooms[relay rooms open at once]:count:' \
        '--phones-per-room[phones in one relay room]:count:' \
        '--database[storage driver]:driver:(QSQLITE QPSQL)' \
        '--db-name[PostgreSQL database name]:name:' \
        '--db-host[PostgreSQL host]:host:_hosts' \
        '--db-port[PostgreSQL port]:port:' \
        '--db-user[PostgreSQL user]:user:_users' \
        '(- *)'{-h,--help}'[show the options and leave]' \
        '(- *)'{-v,--version}'[show the version and leave]'
    ;;
esac
