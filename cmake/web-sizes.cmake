# Writes the uncompressed sizes of index.wasm and index.data into index.html, for the page's progress bar
# (web/shell.html; scripts/web-build runs this on build-web/): the server compresses them, and a compressed
# answer's length says nothing of the bytes read.
# Usage: cmake -DDIR=FOLDER -P cmake/web-sizes.cmake   (FOLDER holds index.html, index.wasm and index.data)
file(SIZE "${DIR}/index.wasm" wasm)
file(SIZE "${DIR}/index.data" data)
file(READ "${DIR}/index.html" html)
string(REGEX REPLACE "\\{[^}\n]*\\}; /\\* @WALLCLASH_SIZES@ \\*/"
       "{ 'index.wasm': ${wasm}, 'index.data': ${data} }; /* @WALLCLASH_SIZES@ */" html "${html}")
file(WRITE "${DIR}/index.html" "${html}")
