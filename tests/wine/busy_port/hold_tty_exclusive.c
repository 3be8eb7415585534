/* A Linux helper for the busy-port test: holds a tty in exclusive mode while a marker file exists.
 *
 *   hold-tty-exclusive DEVICE MARKER SECONDS
 *
 * Sets TIOCEXCL on DEVICE, creates MARKER, and waits until MARKER is deleted or SECONDS have passed;
 * then clears the exclusive mode again (it belongs to the tty, not to this process, and would outlive
 * it), deletes MARKER if it is still there and ends. Exit status 0, or 1 when the tty could not be
 * held. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

static int createMarker(const char* path)
{
    FILE* marker = fopen(path, "w");
    if (!marker) return 0;
    fputs("held\n", marker);
    return fclose(marker) == 0;
}

static void waitWhileMarked(const char* path, long seconds)
{
    const struct timespec step = {0, 20 * 1000 * 1000};
    const time_t end = time(NULL) + seconds;
    while (access(path, F_OK) == 0 && time(NULL) < end) nanosleep(&step, NULL);
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s DEVICE MARKER SECONDS\n", argv[0]);
        return 1;
    }
    int tty = open(argv[1], O_RDWR | O_NOCTTY);
    if (tty < 0 || ioctl(tty, TIOCEXCL) != 0) {
        perror(argv[1]);
        return 1;
    }
    int status = 0;
    if (createMarker(argv[2]))
        waitWhileMarked(argv[2], strtol(argv[3], NULL, 10));
    else {
        perror(argv[2]);
        status = 1;
    }
    ioctl(tty, TIOCNXCL);
    close(tty);
    unlink(argv[2]);
    return status;
}
