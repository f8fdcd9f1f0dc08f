/*
 * Checks the phone-mask validator by feeding it a text one key at a time, keeping each accepted
 * step and dropping refused keys, then compares what the box shows and whether the result fits the
 * complete mask.
 */
#include "app/PhoneMask.h"

#include <gtest/gtest.h>

using vellix::PhoneMaskValidator;

// What the box holds after each character of a typed text, as a person types it.
static QString typeInto(const QString &keys, QValidator::State *last = nullptr)
{
    PhoneMaskValidator validator;
    QString text;
    QValidator::State state = QValidator::Intermediate;
    for (const QChar key : keys) {
        QString next = text + key;
        // The cursor sits at the end, as it does after a key is typed.
        int pos = static_cast<int>(next.size());
        state = validator.validate(next, pos);
        if (state != QValidator::Invalid)
            text = next; // a refused key leaves the box as it was
    }
    if (last)
        *last = state;
    return text;
}

TEST(PhoneMask, SeparatorsAreFilledInAndOtherKeysRefused)
{
    struct Case
    {
        const char *keys, *shown;
        bool fits;
    };
    // Ten digits get dashes after the third and sixth digits; a letter is refused and skipped; a
    // fifteenth digit past a four-digit extension is refused; five digits show as "555-55", which
    // does not fit the mask.
    const Case cases[] = {
        {"5555550100", "555-555-0100", true},
        {"55555501001234", "555-555-0100 x1234", true},
        {"555-555-0100", "555-555-0100", true},
        {"(555) 555-0100 x12", "(555) 555-0100 x12", true},
        {" 555-0100", " 555-0100", true},
        {"55555", "555-55", false},
        {"555a5550100", "555-555-0100", true},
        {"555555010012345", "555-555-0100 x1234", true},
    };
    for (const Case &c : cases) {
        const QString shown = typeInto(QString::fromLatin1(c.keys));
        EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.keys;
        EXPECT_EQ(vellix::phoneFitsMask(shown), c.fits) << c.keys;
    }
}
