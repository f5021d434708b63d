#pragma once

#include <QTranslator>

namespace printing {

// Thai captions for the toolkit's own page set-up and printer dialogs, which
// ship no Thai texts: installed for as long as one of those dialogs is open
// in a Thai session (DialogTexts::Scope).
class DialogTexts : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // Installs the Thai captions while it lives, when the session's prompts
    // are Thai; does nothing otherwise.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        DialogTexts *m_texts = nullptr;
    };
};

} // namespace printing
