#pragma once
// Makes the screens' controllers known to the views (module "Zarvio" 1.0). Called once by
// the application root before the first screen is loaded.

void registerScreenTypes();
