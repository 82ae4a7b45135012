// The Update Interval page of the Options sheet (dialog 5027): every how many seconds the
// current data bar shows new values, within the device model's range. The seconds can be
// set with the slider or typed into the field beside it.
#pragma once

#include <QWidget>

class QLineEdit;
class QSlider;

struct UpdateIntervalPageValues
{
    int seconds; // dataBarUpdateInterval
};

class CUpdateIntervalPage : public QWidget
{
public:
    // `seconds` is clamped into minimum..maximum.
    CUpdateIntervalPage(int seconds, int minimum, int maximum, QWidget* parent = nullptr);

    // False, after telling the user why, when the field holds no whole number.
    bool Validate();
    UpdateIntervalPageValues Values() const;

private:
    void ShowSeconds(int seconds);
    void TakeTypedSeconds();
    // The typed seconds (bare, or in the form the field shows them); false for other text.
    bool ParseField(int* seconds) const;

    QSlider* m_slider = nullptr;
    QLineEdit* m_field = nullptr;
};
