// Cuts a TCP byte stream into JSON objects the way OS2L senders write them:
// one object after another, with or without line breaks, split anywhere across
// reads. Bytes between objects are skipped. An object longer than the limit is
// dropped (only the scanner's state is kept, never its text); a runaway one
// that never closes is given up at the next line break.
#pragma once

#include <cstddef>
#include <string>

namespace gx::os2l {

class TFramer {
public:
    static constexpr size_t kMaxMessage = 64 * 1024;
    static constexpr int kMaxDepth = 32;

    // Feeds bytes; calls message(text) for each complete object within the limit.
    template <typename TMessage>
    void Feed(const char *bytes, size_t count, TMessage &&message)
    {
        for (size_t k = 0; k < count; ++k) {
            const char c = bytes[k];
            if (depth_ == 0) {
                if (c == '{') {
                    depth_ = 1;
                    text_.assign(1, c);
                    tooLong_ = false;
                }
                continue;
            }
            if (tooLong_ && c == '\n') {
                Reset();
                continue;
            }
            if (!tooLong_) {
                if (text_.size() < kMaxMessage)
                    text_.push_back(c);
                else
                    Drop();
            }
            if (inString_) {
                if (escape_)
                    escape_ = false;
                else if (c == '\\')
                    escape_ = true;
                else if (c == '"')
                    inString_ = false;
                continue;
            }
            if (c == '"') {
                inString_ = true;
            } else if (c == '{' || c == '[') {
                if (++depth_ > kMaxDepth)
                    Drop();
            } else if (c == '}' || c == ']') {
                if (--depth_ == 0) {
                    if (!tooLong_)
                        message(text_);
                    Reset();
                }
            }
        }
    }

    // Bytes held for an object not yet complete.
    size_t Held() const { return text_.capacity(); }

private:
    void Drop()
    {
        tooLong_ = true;
        std::string().swap(text_);
    }
    void Reset()
    {
        depth_ = 0;
        inString_ = escape_ = tooLong_ = false;
        if (text_.capacity() > 4096)
            std::string().swap(text_);
        else
            text_.clear();
    }

    std::string text_;
    int depth_ = 0;
    bool inString_ = false;
    bool escape_ = false;
    bool tooLong_ = false;
};

} // namespace gx::os2l
