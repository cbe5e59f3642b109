// ImageMap's area file: where it may lie, and what it holds.
#include "area_file.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "gx_common.h"

namespace fs = std::filesystem;

namespace {

// An area file of a picture holds a line per area; anything this big is not one.
constexpr std::uintmax_t kMaxAreaFileBytes = 4u << 20;

// Compares whole path components, so "/opt/app" does not count as holding
// "/opt/application/a.txt", as a plain text prefix would. The folder itself is not inside itself.
// Both paths must already be canonical, since ".." and links are not resolved here.
bool IsInside(const fs::path &folder, const fs::path &path)
{
    auto f = folder.begin();
    auto p = path.begin();
    for (; f != folder.end(); ++f, ++p)
        if (p == path.end() || *f != *p)
            return false;
    return p != path.end();
}

// Trimmed as the file's lines are: every character up to the space goes.
std::string Trimmed(const std::string &s)
{
    // The casts matter where char is signed: bytes above 127, as in UTF-8 text, would be negative
    // there and be trimmed as blanks.
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && static_cast<unsigned char>(s[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ')
        --last;
    return s.substr(first, last - first);
}

// An empty field reads as 0 without complaint. Since badField is written only while it is empty,
// one string passed through a whole file keeps the first bad field.
int32_t NumberOf(const std::string &field, std::string &badField)
{
    int32_t n = 0;
    if (ParseDecimal(field, n))
        return n;
    if (badField.empty() && !field.empty())
        badField = field;
    return 0;
}

void CannotOpen(const std::string &name, const std::string &why)
{
    ReportError("EFOpenError", "Cannot open file \"" + name + "\". " + why);
}

} // namespace

std::string ProgramFolder()
{
    // Looking up this function's own address yields the file of the library that contains it, not
    // that of the host executable.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&ProgramFolder), &info) || !info.dli_fname)
        return {};
    std::error_code ec;
    fs::path folder = fs::absolute(info.dli_fname, ec).lexically_normal().parent_path();
    if (ec)
        return {};
    // Tested before links are resolved, so the folder name counts as the library was loaded:
    // "/opt/app/module/x.so" gives "/opt/app" even if "module" is a link.
    if (folder.filename() == "module")
        folder = folder.parent_path();
    folder = fs::canonical(folder, ec);
    return ec ? std::string() : folder.string();
}

ProgramFile FindProgramFile(const std::string &name)
{
    if (name.empty())
        return {};
    std::string portable = name;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return {ProgramFile::Outside, {}};
    // Resolves links and ".." in the part that exists and tidies the rest as text, so a name that
    // leads to no file can still be placed inside or outside.
    std::error_code ec;
    // An absolute name replaces the folder here, and is then refused below.
    const fs::path resolved = fs::weakly_canonical(fs::path(folder) / portable, ec);
    if (ec)
        return {ProgramFile::Missing, {}};
    // Comes before the existence test, so "..\a.txt" gives Outside whether or not such a file
    // exists.
    if (!IsInside(folder, resolved))
        return {ProgramFile::Outside, {}};
    if (!fs::exists(resolved, ec))
        return {ProgramFile::Missing, {}};
    return {ProgramFile::Found, resolved.string()};
}

// Only the last extension changes: "maps\a.b.txt" becomes "maps/a.b.bmp", and a name without one
// gains ".bmp".
std::string PictureName(const std::string &areaFileName)
{
    std::string portable = areaFileName;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    return fs::path(portable).replace_extension(".bmp").string();
}

std::vector<Area> ParseAreas(const std::string &text, std::string &badField)
{
    std::vector<Area> areas;
    std::size_t begin = 0;
    // Begin may equal the size once, for the text after the last line break; that pass finds an
    // empty line and moves begin past the end. The "\r\n" pair likewise yields an empty line that
    // is skipped.
    while (begin <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trimmed(text.substr(begin, end - begin));
        begin = end + 1;
        if (line.empty())
            continue;
        Area a;
        // Each NextItem takes its field off the front of the line, so these statements must stay
        // in file order. "3=10,20,30,40" gives value 3 and corners (10,20) and (30,40). A line
        // with a bad number still adds an area, which keeps the indexes of later ones.
        a.value = NumberOf(NextItem(line, '='), badField);
        a.x1 = NumberOf(NextItem(line, ','), badField);
        a.y1 = NumberOf(NextItem(line, ','), badField);
        a.x2 = NumberOf(NextItem(line, ','), badField);
        a.y2 = NumberOf(NextItem(line, ','), badField);
        areas.push_back(a);
    }
    return areas;
}

std::vector<Area> ReadAreaFile(const std::string &name)
{
    const ProgramFile file = FindProgramFile(name);
    switch (file.status) {
    case ProgramFile::Unnamed:
        return {};
    case ProgramFile::Outside:
        CannotOpen(name, "Area files are read from the program's folder only.");
        return {};
    case ProgramFile::Missing:
        CannotOpen(name, "The file does not exist.");
        return {};
    case ProgramFile::Found:
        break;
    }
    std::error_code ec;
    // Found only says that the path exists, so a folder gets this far and is turned away here.
    const auto size = fs::file_size(file.path, ec);
    if (ec || !fs::is_regular_file(file.path, ec)) {
        CannotOpen(name, "It is not a file.");
        return {};
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (size > kMaxAreaFileBytes) {
        ReportError("EReadError", "\"" + name + "\" is not an area file: it is too large.");
        return {};
    }
    std::ifstream in(file.path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        CannotOpen(name, "It cannot be read.");
        return {};
    }
    // A picture or another binary file typed into the name field.
    if (text.find('\0') != std::string::npos) {
        ReportError("EReadError", "\"" + name + "\" is not an area file: it is not text.");
        return {};
    }
    std::string badField;
    std::vector<Area> areas = ParseAreas(text, badField);
    // Reported once, after the whole text is parsed, and the areas are kept with 0 in place of the
    // bad numbers.
    if (!badField.empty())
        ReportConversionError(badField);
    return areas;
}
