#pragma once

#include <QFont>
#include <QString>

namespace melvane {

// The six font values the font dialog hands over and the settings file keeps.
struct FontChoice {
    QString name;
    bool bold = false;
    bool italic = false;
    float size = 0;
    bool strikethrough = false;
    bool underline = false;

    // Puts the six values into font; an empty name or a size that is no size leaves font's own.
    void applyTo(QFont &font) const
    {
        if (!name.isEmpty())
            font.setFamily(name);
        font.setBold(bold);
        font.setItalic(italic);
        if (size > 0)
            font.setPointSizeF(size);
        font.setStrikeOut(strikethrough);
        font.setUnderline(underline);
    }

    // What a dialog handed back, each value the person left as the dialog showed it (shown)
    // taken from what the dialog was given (given) instead.
    FontChoice changedFrom(const FontChoice &shown, const FontChoice &given) const
    {
        auto pick = [](const auto &now, const auto &before, const auto &original) {
            return now == before ? original : now;
        };
        return {pick(name, shown.name, given.name),
                pick(bold, shown.bold, given.bold),
                pick(italic, shown.italic, given.italic),
                pick(size, shown.size, given.size),
                pick(strikethrough, shown.strikethrough, given.strikethrough),
                pick(underline, shown.underline, given.underline)};
    }

    static FontChoice of(const QFont &font)
    {
        return {font.family(),    font.bold(),     font.italic(), float(font.pointSizeF()),
                font.strikeOut(), font.underline()};
    }
};

} // namespace melvane
