// A button that shows one picture on a light grey face: the splash window's picture.
#pragma once

#include "shell/ui/BitmapAdvCtrl.h"

#include <QPushButton>

class CAdvPictureButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CAdvPictureButton(QWidget* parent = nullptr);

    bool LoadFromFile(const QString& path);
    bool LoadFromResource(int id);
    const CAdvBitmap& Picture() const { return m_picture; }
    // Takes the picture's size, keeping the button's centre where it was.
    void SizeToPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CAdvBitmap m_picture;
};
