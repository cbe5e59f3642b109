// ImageMap's files: the area file and its picture, both in the program's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Area {
    int32_t value = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // inclusive edges, in picture pixels
};

// The program's folder, canonical: the folder the host discovered this library
// in, or its parent when that folder is the module folder. Empty when unknown.
std::string ProgramFolder();

// Where a name from the settings leads.
struct ProgramFile {
    enum Status { Unnamed, Found, Missing, Outside } status = Unnamed;
    std::string path; // canonical when Found
};
// Names are relative to the program's folder; "\" counts as a folder separator,
// as in files written on Windows. A name that leads outside the folder (an
// absolute path, "..", a symbolic link pointing elsewhere) is refused: settings
// come from desktop files, which people send each other.
ProgramFile FindProgramFile(const std::string &name);

// The picture's name: the area file's name with its extension replaced by ".bmp".
std::string PictureName(const std::string &areaFileName);

// The areas of an area file's text: one per non-empty trimmed line,
// value "=" x1 "," y1 "," x2 "," y2. A number that does not parse reads as 0;
// the first such field is left in badField.
std::vector<Area> ParseAreas(const std::string &text, std::string &badField);

// Reads the named area file. A missing, refused or malformed file gives no
// areas and a message to the host; an empty name gives no areas silently.
std::vector<Area> ReadAreaFile(const std::string &name);
