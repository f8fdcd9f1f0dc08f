/*
 * Supplies the license agreement as one HTML string: a heading, then eight numbered paragraphs,
 * each opened by a bold title. The first paragraph quotes the accept check box, Continue and Exit
 * wording by name. That wording must stay in step with the matching agreement texts of the account
 * texts header, or the agreement will name controls the user cannot find.
 */
#include "app/ShowLicense1.h"

using namespace Qt::StringLiterals;

namespace vellix {

// Each call returns the same text; nothing in it depends on the login, the account or the machine.
QString agreementHtml()
{
    // A raw literal keeps the quotes and line breaks as written. Under HTML's whitespace rules a
    // line break inside a paragraph renders as a space, so lines can be rewrapped freely without
    // changing the shown text.
    return uR"(<h3>Brackenvale Document Services - Service and Software Agreement</h3>
<p>This agreement is between you (the customer, or the person using this program on the
customer's behalf) and Brackenvale Document Services ("Brackenvale"). By choosing
"I accept the agreement" and Continue you agree to its terms. If you do not agree, choose
Exit and do not use the program.</p>
<p><b>1. The program.</b> Brackenvale lets you use this program to scan, post, view, print and
e-mail the documents that your account keeps at Brackenvale's host, and to prepare shipping
manifests for paper that you send to Brackenvale. The program remains Brackenvale's property.
You may install it on the computers of your business; you may not sell, rent or lend it, or
take it apart to learn how it works except where the law allows you to.</p>
<p><b>2. Your account.</b> You keep the user names and passwords of your account and of its
additional users safe, and you are responsible for what is done with them. Tell Brackenvale at
once when you believe that someone else knows one of them.</p>
<p><b>3. Your documents.</b> The documents and page images you post remain yours. Brackenvale
keeps them for you, protected by passwords of your account, for as long as your account is
active, and uses them only to provide the service. Do not post documents that you have no
right to keep or to pass on.</p>
<p><b>4. Charges.</b> Scanning of the paper you ship is charged per page at the prices shown
in the program when the manifest is made. Other charges are set out on the customer page of
Brackenvale's web site.</p>
<p><b>5. Availability.</b> Brackenvale works to keep the host available at all times but does
not promise that the service will never be interrupted. Keep your own copy of documents you
cannot do without.</p>
<p><b>6. Limitation.</b> The program is provided as it is. To the extent the law allows,
Brackenvale is not liable for indirect loss, lost profit or lost data arising from the use of
the program; its liability for anything else is limited to the charges you paid in the twelve
months before the claim.</p>
<p><b>7. Ending the agreement.</b> You may close your account at any time by calling
Brackenvale's support line. Brackenvale may end this agreement when its terms are broken. On
request, Brackenvale returns your documents before they are removed.</p>
<p><b>8. Changes.</b> Brackenvale may change these terms; the program shows the new terms
before you use it again.</p>)"_s;
}

} // namespace vellix
