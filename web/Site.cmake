# The site's icons and its service worker, for the WebAssembly build (cmake/Web.cmake includes this
# after the page's own files):
#   icon-192.png, icon-512.png   the game's icon, drawn by assets/draw_images.py, for the manifest
#   service-worker.js            web/service-worker.js with the list of the site's files and a
#                                version: the hash of those files, so every new site is a new worker

# Every file of the site that the worker keeps, as it lies in the site's folder.
set(site_icon_sizes 192 512)
set(site_files index.html fulcrix-page.js fulcrix-controls.js manifest.webmanifest fulcrix.js
               fulcrix.wasm fulcrix.data)
foreach(size ${site_icon_sizes})
    list(APPEND site_files icon-${size}.png)
endforeach()

find_program(FULCRIX_PYTHON3 python3 DOC "Python 3, which draws the icons" REQUIRED)
set(icon_dir "${CMAKE_BINARY_DIR}/site-icons")
set(icon_args)
set(drawn_icons)
set(site_icons)
foreach(size ${site_icon_sizes})
    list(APPEND icon_args --icon ${size})
    list(APPEND drawn_icons "${icon_dir}/icon-${size}.png")
    list(APPEND site_icons "${FULCRIX_SITE_DIR}/icon-${size}.png")
endforeach()
add_custom_command(
    OUTPUT ${site_icons}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${icon_dir}"
    COMMAND "${FULCRIX_PYTHON3}" "${PROJECT_SOURCE_DIR}/assets/draw_images.py" --out "${icon_dir}"
            ${icon_args}
    COMMAND ${CMAKE_COMMAND} -E copy ${drawn_icons} "${FULCRIX_SITE_DIR}"
    DEPENDS "${PROJECT_SOURCE_DIR}/assets/draw_images.py"
    COMMENT "Drawing the site's icons"
    VERBATIM)

add_custom_command(
    OUTPUT "${FULCRIX_SITE_DIR}/service-worker.js"
    COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${FULCRIX_SITE_DIR} "-DSITE_FILES=${site_files}"
            -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/service-worker.js
            -DOUTPUT=${FULCRIX_SITE_DIR}/service-worker.js
            -P "${PROJECT_SOURCE_DIR}/web/StampServiceWorker.cmake"
    DEPENDS "${PROJECT_SOURCE_DIR}/web/service-worker.js"
            "${PROJECT_SOURCE_DIR}/web/StampServiceWorker.cmake" $<TARGET_FILE:fulcrix>
            ${page_files} ${site_icons}
    COMMENT "Stamping the service worker with the site's version"
    VERBATIM)
add_custom_target(site_worker ALL DEPENDS "${FULCRIX_SITE_DIR}/service-worker.js")
add_dependencies(site_worker fulcrix site_page)
