/* md4c's HTML renderer over one Markdown file, as a peer to time the program
 * against: reads the whole file, renders it with the CommonMark dialect and
 * writes the HTML to standard output (hyperfine --output puts it in a file, as
 * it does cmark's). scripts/bench.sh builds it with Debian's libmd4c-html.
 *
 *   md4c-html-bench FILE.md
 */
#include <md4c-html.h>
#include <stdio.h>
#include <stdlib.h>

static void write_piece(const MD_CHAR* text, MD_SIZE size, void* out) { fwrite(text, 1, size, (FILE*)out); }

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: md4c-html-bench FILE.md\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (in == NULL || fseek(in, 0, SEEK_END) != 0) {
        perror(argv[1]);
        return 1;
    }
    const long size = ftell(in);
    rewind(in);
    char* text = malloc(size > 0 ? (size_t)size : 1);
    if (text == NULL || size < 0 || fread(text, 1, (size_t)size, in) != (size_t)size) {
        perror(argv[1]);
        return 1;
    }
    fclose(in);
    static char buffer[1 << 16];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    if (md_html(text, (MD_SIZE)size, write_piece, stdout, MD_DIALECT_COMMONMARK, 0) != 0) {
        fprintf(stderr, "md4c could not render %s\n", argv[1]);
        return 1;
    }
    free(text);
    return fflush(stdout) == 0 ? 0 : 1;
}
