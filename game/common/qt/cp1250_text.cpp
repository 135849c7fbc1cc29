/*
 * Converts between Windows-1250 bytes and QString, one unit per byte, through the shared table.
 * Decoding cannot fail; encoding stops at the first UTF-16 unit without a byte.
 */
#include "game/common/qt/cp1250_text.h"

#include "game/common/cp1250.h"

namespace qx7k {

QString fromCp1250(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(QChar(cp1250Char(b)));
    }
    return text;
}

bool toCp1250(const QString& text, std::string& bytes) {
    // Built apart so that `bytes` stays as it was when a later character fails.
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const auto byte = cp1250Byte(ch.unicode());
        if (!byte)
            return false;
        out += static_cast<char>(*byte);
    }
    bytes = std::move(out);
    return true;
}

} // namespace qx7k
