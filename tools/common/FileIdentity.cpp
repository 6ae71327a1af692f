#include "tools/common/FileIdentity.h"

#include <sys/stat.h>

bool FileIdentity::same (const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    }, second {};
    return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
