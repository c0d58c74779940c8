#include "install/links.h"

#include "install/network.h"

#include <gumbo.h>

#include <vector>

namespace install {

QStringList extractLinks(const QString &pageUrl, const QByteArray &html, const QString &extension) {
    QStringList links;
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(), size_t(html.size()));
    // Depth first, children in order, without recursion: a deeply nested page cannot exhaust the stack.
    std::vector<const GumboNode *> pending{output->root};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboElement &element = node->v.element;
        if (element.tag == GUMBO_TAG_A) {
            if (const GumboAttribute *href = gumbo_get_attribute(&element.attributes, "href")) {
                const QString target = QString::fromUtf8(href->value);
                if (target.endsWith(extension))
                    links << pageUrl + QLatin1Char('/') + target;
            }
        }
        for (unsigned i = element.children.length; i > 0; --i)
            pending.push_back(static_cast<const GumboNode *>(element.children.data[i - 1]));
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return links;
}

bool listFD(Network &network, const QString &pageUrl, const QString &extension, QStringList *links, QString *error) {
    const Reply reply = network.get(pageUrl, 30000);
    if (!reply.ok) {
        if (error)
            *error = reply.error;
        return false;
    }
    *links = extractLinks(pageUrl, reply.body, extension);
    return true;
}

QString lastPart(const QString &address) {
    return address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace install
