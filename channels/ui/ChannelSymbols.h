// The channel pictures: strips of 24 x 24 (small) and 40 x 40 (large) pictures side by side,
// picture k at x = k * size. A configuration may name its own bitmap files; otherwise the
// resource library's built-in strips serve (bitmap 116 small, 114 large).
#pragma once

#include <QPixmap>
#include <QString>

class CChannelConfig;

class CChannelSymbols
{
public:
    static constexpr int kSmall = 24;
    static constexpr int kLarge = 40;

    // Loads both strips for `config` (its resolved files, or the built-in pictures).
    void Load(const CChannelConfig& config);
    // Picture `index`; an empty pixmap when the strip has no such picture.
    QPixmap Symbol(int index, bool large) const;

private:
    QPixmap m_strips[2];
};
