#ifndef MYLOGGUI_H
#define MYLOGGUI_H

#include <wx/log.h>

// The program's log window. One pending message is shown in a message box with the program's
// icon; an error offers Copy (the message text to the clipboard) beside OK. Several messages go to
// the toolkit's own log dialog. Every display counts once in MainApp::m_logMessageCount.
class MyLogGui : public wxLogGui
{
public:
    void Flush() override;

private:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
};

#endif // MYLOGGUI_H
