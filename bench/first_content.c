/* Watches an X display from outside the program: prints the wall time
 * (seconds.nanoseconds) at which more than LIT pixels are lit in a 64x64
 * square at the centre of its root window, where a centred window's first
 * frame with content (the frame zooming open from its middle) reaches the
 * screen. A small square is read in well under a millisecond, so watching
 * takes little from the program watched. Gives up after 10 seconds.
 *
 *   cc -O2 first_content.c -lX11 -o first_content && first_content [LIT]
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  const long lit = argc > 1 ? atol(argv[1]) : 100;
  const int side = 64;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) return 2;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes size;
  XGetWindowAttributes(display, root, &size);
  printf("ready\n");
  fflush(stdout);
  const double until = Now(CLOCK_MONOTONIC) + 10;
  while (Now(CLOCK_MONOTONIC) < until) {
    XImage* image = XGetImage(display, root, (size.width - side) / 2, (size.height - side) / 2,
                              side, side, AllPlanes, ZPixmap);
    const double at = Now(CLOCK_REALTIME);
    long count = 0;
    /* A 24-bit display's pixels are 32-bit words: read them straight. */
    for (int y = 0; image != NULL && image->bits_per_pixel == 32 && y < side; ++y) {
      const unsigned* row = (const unsigned*)(image->data + (long)y * image->bytes_per_line);
      for (int x = 0; x < side; ++x) count += (row[x] & 0xFFFFFFu) != 0;
    }
    if (image != NULL) XDestroyImage(image);
    if (count > lit) {
      printf("%.6f\n", at);
      return 0;
    }
    /* Leave the CPU to the program being watched between looks. */
    nanosleep(&(struct timespec){0, 1000000}, NULL);
  }
  return 1;
}
