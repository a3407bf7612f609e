// mox-font: prints the library's default 8 x 8 font, one printable ASCII
// character a line ("<code> <row0> ... <row7>", each row as two hex
// digits, bit 7 the leftmost pixel), so that the GUI tests can read the
// text the workbench draws on its screen.
#include <allegro.h>

#include <cerrno>
#include <cstdio>

int main()
{
    set_uformat(U_ASCII);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    set_color_depth(8);
    BITMAP *b = create_bitmap(8, 8);
    if (!b)
        return 1;
    for (int ch = 32; ch < 127; ch++) {
        char s[2] = {(char)ch, 0};
        clear_to_color(b, 0);
        textout_ex(b, font, s, 0, 0, 1, 0);
        printf("%d", ch);
        for (int y = 0; y < 8; y++) {
            int bits = 0;
            for (int x = 0; x < 8; x++)
                if (getpixel(b, x, y) == 1)
                    bits |= 0x80 >> x;
            printf(" %02x", bits);
        }
        printf("\n");
    }
    destroy_bitmap(b);
    return 0;
}
END_OF_MAIN()
