// Preloaded into a tool by the tests (LD_PRELOAD) to make one system call fail, or to
// send a signal just before it, so that every failure point of writing a file can be
// reached on the real program. The environment says which:
//   TAVREL_FAIL_CALL    write, fsync, close, rename, folder-sync or mkdir
//   TAVREL_FAIL_AT      which call of that kind, counting from 1
//   TAVREL_FAIL_ERROR   the errno it fails with (EIO when unset)
//   TAVREL_FAIL_SIGNAL  a signal raised just before that call, which then runs as it
//                       would; it does not fail then
//   TAVREL_NO_EXCHANGE  when set, renameat2 refuses RENAME_EXCHANGE (EINVAL), as a file
//                       system that cannot exchange two names does; this is not counted
// Only the calls a tool makes on the files it writes count: writes, syncs and closes of
// regular files (closes of those open for writing), syncs of folders, and every rename
// and mkdir.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int calls = 0;

static int kindOf (int descriptor)
{
    struct stat info;
    return fstat (descriptor, &info) == 0 ? (int) (info.st_mode & S_IFMT) : 0;
}

// Whether this call is the one to fail; a signal instead is raised here.
static int failsNow (const char* call)
{
    const char* wanted = getenv ("TAVREL_FAIL_CALL");
    const char* at = getenv ("TAVREL_FAIL_AT");
    if (wanted == NULL || at == NULL || strcmp (wanted, call) != 0 || ++calls != atoi (at))
        return 0;

    const char* signal = getenv ("TAVREL_FAIL_SIGNAL");
    if (signal != NULL)
    {
        raise (atoi (signal));
        return 0;
    }
    const char* error = getenv ("TAVREL_FAIL_ERROR");
    errno = error != NULL ? atoi (error) : EIO;
    return 1;
}

#define REAL(name, type) ((type) dlsym (RTLD_NEXT, name))

ssize_t write (int descriptor, const void* bytes, size_t size)
{
    if (kindOf (descriptor) == S_IFREG && failsNow ("write"))
        return -1;
    return REAL ("write", ssize_t (*) (int, const void*, size_t)) (descriptor, bytes, size);
}

static int syncs (int descriptor)
{
    const int kind = kindOf (descriptor);
    return (kind == S_IFREG && failsNow ("fsync")) || (kind == S_IFDIR && failsNow ("folder-sync"));
}

int fsync (int descriptor)
{
    if (syncs (descriptor))
        return -1;
    return REAL ("fsync", int (*) (int)) (descriptor);
}

int fdatasync (int descriptor)
{
    if (syncs (descriptor))
        return -1;
    return REAL ("fdatasync", int (*) (int)) (descriptor);
}

int syncfs (int descriptor)
{
    if (failsNow ("folder-sync"))
        return -1;
    return REAL ("syncfs", int (*) (int)) (descriptor);
}

int close (int descriptor)
{
    const int flags = fcntl (descriptor, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && (flags & O_PATH) == 0 && kindOf (descriptor) == S_IFREG && failsNow ("close"))
    {
        REAL ("close", int (*) (int)) (descriptor); // as Linux does: the descriptor is gone all the same
        return -1;
    }
    return REAL ("close", int (*) (int)) (descriptor);
}

int rename (const char* from, const char* to)
{
    if (failsNow ("rename"))
        return -1;
    return REAL ("rename", int (*) (const char*, const char*)) (from, to);
}

int renameat (int fromFolder, const char* from, int toFolder, const char* to)
{
    if (failsNow ("rename"))
        return -1;
    return REAL ("renameat", int (*) (int, const char*, int, const char*)) (fromFolder, from, toFolder, to);
}

int renameat2 (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    if ((flags & RENAME_EXCHANGE) != 0 && getenv ("TAVREL_NO_EXCHANGE") != NULL)
    {
        errno = EINVAL;
        return -1;
    }
    if (failsNow ("rename"))
        return -1;
    return REAL ("renameat2", int (*) (int, const char*, int, const char*, unsigned int)) (fromFolder, from, toFolder, to, flags);
}

int mkdir (const char* path, mode_t mode)
{
    if (failsNow ("mkdir"))
        return -1;
    return REAL ("mkdir", int (*) (const char*, mode_t)) (path, mode);
}

int mkdirat (int folder, const char* path, mode_t mode)
{
    if (failsNow ("mkdir"))
        return -1;
    return REAL ("mkdirat", int (*) (int, const char*, mode_t)) (folder, path, mode);
}
