#pragma once
// The C runtime's low-level file calls. Paths are Windows-style ("\" or "/", each component
// matched without regard to case when the exact name does not exist). Files are always binary.
// A file created here gets permission 0666 less the umask whatever permission is asked for, so a
// file created "for writing" stays readable by the next run.

#include "windef.h"
#include "winerror.h"

#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_APPEND 0x0008
#define _O_CREAT 0x0100
#define _O_TRUNC 0x0200
#define _O_EXCL 0x0400
#define _O_TEXT 0x4000
#define _O_BINARY 0x8000

#define _S_IWRITE 0x0080
#define _S_IREAD 0x0100

// A descriptor, or -1 with errno set. Only a regular file opens: a folder, a FIFO or a device
// fails (EACCES) and the open never waits.
int _open(const char* path, int flags, ...);
// Bytes read (fewer only at the end of the file), or -1.
int _read(int fd, void* buffer, unsigned int count);
// Bytes written, or -1.
int _write(int fd, const void* buffer, unsigned int count);
// The new position from the start, or -1.
long _lseek(int fd, long offset, int origin);
long _tell(int fd);
int _close(int fd);

#define _LK_UNLCK 0
#define _LK_NBLCK 2
// Locks (_LK_NBLCK) or lets go of (_LK_UNLCK) count bytes from the file's current position; the
// position stays. A lock belongs to the descriptor: another descriptor's lock on those bytes, in
// this process or another, fails at once (-1, EACCES), and closing the descriptor, or the end of
// its process however it comes, lets go of it. The lock only keeps other locks out: reads and
// writes through other descriptors go on. It needs a descriptor open for writing (-1, EBADF
// otherwise).
int _locking(int fd, int mode, long count);
