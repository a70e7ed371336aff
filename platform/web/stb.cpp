// Debian's stb headers are a compiled library on the desktop (libstb); in the browser their
// implementations are compiled here, once.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
