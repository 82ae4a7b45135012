// A push button that shows a bitmap instead of a text, optionally inside a drawn frame with a
// raised edge that looks pressed while the button is down (the arrow buttons of the format
// dialog). Dialog layouts name it as the class of the button; Setup then gives it its look.
#pragma once

#include "shell/ui/BitmapAdvCtrl.h"

#include <QPushButton>

// The bitmaps of the button's states by resource id (0: none).
struct BitmapButtonImages
{
    int normal = 0;
    int selected = 0;
    int focused = 0;
    int disabled = 0;
};

// The drawn frame around the bitmap.
struct BitmapButtonFrame
{
    bool framed = false;
    int faceColour = -1; // face while pressed, 0x00BBGGRR; -1: the desktop's button face
    int bevelWidth = 0;
    int borderWidth = 0;
    int focusBorderWidth = 0;
};

class CAdvBitmapButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CAdvBitmapButton(QWidget* parent = nullptr);

    // Gives dialog item controlId of `parent` its bitmaps and frame and sizes it to the normal
    // bitmap (plus the frame), keeping its centre. nullptr when the item does not exist, is
    // not a CAdvBitmapButton or the normal bitmap is missing; the dialog keeps the plain button.
    static CAdvBitmapButton* Setup(int controlId, QWidget* parent, const BitmapButtonImages& images,
                                   const BitmapButtonFrame& frame);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool Load(const BitmapButtonImages& images, const BitmapButtonFrame& frame);
    const CAdvBitmap& Shown() const;

    CAdvBitmap m_normal;
    CAdvBitmap m_selected;
    CAdvBitmap m_focused;
    CAdvBitmap m_disabled;
    BitmapButtonFrame m_frame;
    QSize m_size;
};
