# Writes OUTPUT, a C++ file that holds the browser page's files from the
# folder SOURCE as raw strings, so that the program carries them. Run by the
# build whenever one of them changes:
#   cmake -DSOURCE=src/web/page -DOUTPUT=page_files.cpp -P embed_page.cmake
set(text "// Made by cmake/embed_page.cmake from the files in src/web/page.\n#include \"web/rules/page_files.h\"\n\nnamespace scores::web {\n")
foreach(pair "page.html:kPageHtml" "page.css:kPageStyle" "page.js:kPageScript" "saves.js:kSavesScript" "shelf.html:kShelfHtml"
             "shelf.css:kShelfStyle" "shelf.js:kShelfScript")
  string(REPLACE ":" ";" parts "${pair}")
  list(GET parts 0 file)
  list(GET parts 1 name)
  file(READ "${SOURCE}/${file}" content)
  string(FIND "${content}" ")page\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the raw string's end, )page\"")
  endif()
  string(APPEND text "\nextern const std::string_view ${name} = R\"page(${content})page\";\n")
endforeach()
string(APPEND text "\n}  // namespace scores::web\n")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
