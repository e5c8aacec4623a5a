# Writes the service worker (cmake -P, from web/Site.cmake): TEMPLATE with @FULCRIX_SITE_FILES@
# replaced by the quoted SITE_FILES and @FULCRIX_SITE_VERSION@ by the first 16 hex digits of a
# SHA-256 over the SHA-256 of each of them, read in SITE_DIR. Written to OUTPUT.
set(hashes "")
set(quoted "")
foreach(name ${SITE_FILES})
    file(SHA256 "${SITE_DIR}/${name}" hash)
    string(APPEND hashes "${hash} ${name}\n")
    if(quoted)
        string(APPEND quoted ", ")
    endif()
    string(APPEND quoted "'${name}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 FULCRIX_SITE_VERSION)
set(FULCRIX_SITE_FILES "${quoted}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
