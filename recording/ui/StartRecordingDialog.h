// The Start Recording dialog: asks for the recording interval in seconds, offers the preset
// intervals the device supports and shows how long the entered interval really is once it is
// fitted to the device. "Limits ..." asks the owner to open the limits dialog.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class CStartRecordingDialog : public QDialog
{
    Q_OBJECT

public:
    // The device's smallest and largest recording interval in seconds.
    CStartRecordingDialog(int smallestInterval, int largestInterval, QWidget* parent = nullptr);

    // The interval shown when the dialog opens.
    void SetInterval(int seconds);
    // After OK: the entered interval rounded up to a multiple of the smallest interval.
    int GetInterval() const;

    // Reads and checks the entered interval; an invalid entry keeps the dialog open.
    void accept() override;

Q_SIGNALS:
    // The "Limits ..." button; it is enabled only when something answers this.
    void LimitsRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowDuration(const QString& text);
    void RejectEntry(const QString& message);

    int m_smallest;
    int m_largest;
    int m_interval;
    QComboBox* m_intervalField = nullptr;
    QLabel* m_information = nullptr;
    QPushButton* m_limitsButton = nullptr;
};
