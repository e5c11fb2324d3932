/*
 * Converts game paths to forward-slash form before the file system sees them.
 */
#include "core/paths.h"

std::string nativePath(const std::string& path) {
    std::string result = path;
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    return result;
}
