/*
 * Sets pixel transfer to byte alignment with no row length or skips, so GL reads and writes rows
 * exactly width × bytes-per-pixel apart.
 */
#include "gfx2d/pixel_store.h"

#include <GL/gl.h>

void UseTightUnpacking() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

void UseTightPacking() {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
}
