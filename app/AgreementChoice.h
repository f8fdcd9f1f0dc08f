#pragma once

namespace vellix {

// The two check boxes of the agreement dialog always hold opposite states, and Continue is
// enabled exactly when the agreement is accepted.
class AgreementChoice
{
public:
    bool accepted() const { return m_accepted; }
    bool declined() const { return !m_accepted; }
    bool continueEnabled() const { return m_accepted; }

    // "I accept the agreement" ticked or cleared.
    void acceptClicked(bool checked) { m_accepted = checked; }
    // "I do not accept the agreement" ticked or cleared.
    void declineClicked(bool checked) { m_accepted = !checked; }

private:
    bool m_accepted = false; // the dialog opens declined
};

} // namespace vellix
