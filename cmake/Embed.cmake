# Writes OUTPUT, a header holding the bytes of INPUT as `inline constexpr unsigned char NAME[]`,
# so a file made at build time (the window's icon) is part of the program.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes
       "${bytes}")
file(CONFIGURE OUTPUT "${OUTPUT}"
     CONTENT "// Made from ${INPUT} at build time.\n#pragma once\ninline constexpr unsigned char ${NAME}[] = {\n${bytes}};\n")
