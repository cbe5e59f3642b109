/*
 * Builds paths below a replaceable root folder and reads small files found there. A root is held
 * without trailing slashes, which makes the real root an empty string and lets plain concatenation
 * with an absolute path give a valid path. The readers assign their output argument only on
 * success, so a caller's default survives a failure.
 */
#include "system_root.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gx::ports {

namespace {
std::string WithoutTrailingSlashes(std::string root)
{
    // "/tmp/x//" becomes "/tmp/x", and "/" becomes "".
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root;
}
} // namespace

std::string SystemRoot()
{
    const char *root = std::getenv("GLIMMERAX_SYSTEM_ROOT");
    return WithoutTrailingSlashes(root ? root : "");
}

std::string RootOrDefault(const char *root)
{
    if (!root || !*root)
        return SystemRoot();
    return WithoutTrailingSlashes(root);
}

std::string UnderRoot(const std::string &root, const std::string &absolutePath)
{
    return root + absolutePath;
}

bool ReadSmallFile(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    // An empty file adds no characters here, so text becomes empty and the answer is still true.
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool ReadFirstNumber(const std::string &path, long long &value)
{
    std::string text;
    if (!ReadSmallFile(path, text))
        return false;
    std::istringstream in(text);
    long long n = 0;
    // "12 34" gives 12; an empty file or one that starts with a word gives false.
    if (!(in >> n))
        return false;
    value = n;
    return true;
}

} // namespace gx::ports
