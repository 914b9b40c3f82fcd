# Refuses an include that runs up the App's layers. RULE names the layer of the
# files and so what they may not include:
#   core    app_core (platform, l10n, bridge, domain): widget or GUI code, the
#           interface (ui/) and the shell (shell/)
#   ui      app/ui: the shell
#   bridge  app/bridge: the domain, the interface and the shell
# FILE_LIST names the files to read, one a line (a path relative to the list's
# folder or absolute); STAMP is touched when every one passed.
if(RULE STREQUAL "core")
    set(refused_paths "QtWidgets|QtGui|QtSvg|ui/|shell/|l10n/app_locale_scope")
    set(refusal "app_core must not include widget or GUI code")
elseif(RULE STREQUAL "ui")
    set(refused_paths "shell/")
    set(refusal "app/ui must not include the shell")
elseif(RULE STREQUAL "bridge")
    set(refused_paths "domain/|ui/|shell/")
    set(refusal "app/bridge must not include the domain, the interface or the shell")
else()
    message(FATAL_ERROR "RULE must be core, ui or bridge, not \"${RULE}\"")
endif()
set(refused "^[ \t]*#[ \t]*include[ \t]*[<\"](${refused_paths})")

file(STRINGS "${FILE_LIST}" files)
get_filename_component(list_folder "${FILE_LIST}" DIRECTORY)
set(problems "")
foreach(file IN LISTS files)
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${list_folder}")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "${refused}")
            string(APPEND problems "\n  ${file}: ${line}")
        endif()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "${refusal}:${problems}")
endif()
file(TOUCH "${STAMP}")
