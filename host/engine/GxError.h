// Errors raised while a command runs. The main window shows them in status panel
// 0 as "<class name>: <message>"; headless runs write them to standard error.
#pragma once

#include <stdexcept>
#include <string>

class EGlimmerax : public std::runtime_error {
public:
    explicit EGlimmerax(const std::string &message, const char *className = "Exception")
        : std::runtime_error(message), className_(className)
    {
    }
    const char *className() const { return className_; }
    std::string display() const { return std::string(className_) + ": " + what(); }

private:
    const char *className_;
};

// The desktop or a file could not be opened.
class EFOpenError : public EGlimmerax {
public:
    explicit EFOpenError(const std::string &m) : EGlimmerax(m, "EFOpenError") {}
};

// A file could not be created or written.
class EFCreateError : public EGlimmerax {
public:
    explicit EFCreateError(const std::string &m) : EGlimmerax(m, "EFCreateError") {}
};
