#pragma once
// Logos, posters and stills, drawn on demand as PNG images and kept once drawn.
// Needs a QGuiApplication in the process (text is drawn with the system's fonts).

#include "catalogue.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace demo {

class Artwork
{
public:
    explicit Artwork(const Catalogue &catalogue);

    // The PNG for an image path ("/images/logo/101.png", ...), or null when it names nothing.
    std::shared_ptr<const std::string> png(const std::string &path);

private:
    std::shared_ptr<const std::string> draw(const std::string &kind, int id) const;

    const Catalogue &catalogue_;
    std::mutex mutex_; // drawing and the cache; one image at a time is plenty here
    std::map<std::string, std::shared_ptr<const std::string>> cache_;
};

} // namespace demo
