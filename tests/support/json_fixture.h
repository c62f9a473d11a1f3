#pragma once
// JSON fixtures written with single quotes, read as double quotes: test sources stay
// readable without raw string literals, which Qt's moc does not parse.

#include <string>
#include <string_view>

inline std::string j(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c == '\'')
            c = '"';
    return out;
}
