/*
 * Compares the colour code with stored reference numbers, from the bottom layer up: measuring a
 * colour, solving for one, the tones of the six palettes, and last the roles of the dark scheme.
 * Both scheme tables belong to one seed colour, and every scheme built here is dark at standard
 * contrast. An error low down usually shows in the later checks too, so the first failing layer is
 * the one to look at. A final check keeps the role table complete.
 */
#include "colour/dynamic_scheme.h"
#include "colour/hct.h"

#include <QTest>

#include <set>
#include <vector>

// The expected numbers were produced once by the public reference implementation of the
// dynamic colour system (@material/material-color-utilities 0.4.0, 2021 colour roles) with
// reference_scheme.mjs in this folder.

using colour::Argb;
using colour::DynamicScheme;
using colour::Hct;
using colour::Role;
using colour::TonalPalette;

namespace {

// Both tables below hold only for this colour, so changing it means producing them again. Its
// measured hue, 272.3877, is the hue of four of the palettes; the tertiary one lies 60 degrees
// further, at 332.3877.
constexpr Argb seed = 0xFF9DB4FF;

// Expected hue and chroma of one palette, with pairs of tone and resulting colour.
struct PaletteFixture
{
    const char *name;
    double hue;
    double chroma;
    std::vector<std::pair<double, Argb>> tones;
};

// The order must match the list of palettes in tonalPalettes(), which pairs the two by index. The
// role colours below can be traced to these rows: the dark surface, 0xFF121318, is neutral at tone
// 6. At tone 99 the four palettes of hue 272.39 give the same 0xFFFEFBFF, because the gamut has no
// room there for their different chroma.
const std::vector<PaletteFixture> referencePalettes{
    {"primary", 272.3876981366206, 36, {{0, 0xFF000000}, {4, 0xFF000B2E}, {6, 0xFF00103A}, {10, 0xFF00174B}, {12, 0xFF051C4F}, {17, 0xFF13275A}, {20, 0xFF1A2D60}, {22, 0xFF1F3265}, {24, 0xFF24366A}, {30, 0xFF334478}, {40, 0xFF4B5C92}, {60, 0xFF7D8FC8}, {80, 0xFFB4C5FF}, {90, 0xFFDBE1FF}, {95, 0xFFEEF0FF}, {99, 0xFFFEFBFF}, {100, 0xFFFFFFFF}}},
    {"secondary", 272.3876981366206, 16, {{0, 0xFF000000}, {4, 0xFF080D1E}, {6, 0xFF0D1323}, {10, 0xFF161B2C}, {12, 0xFF1A1F30}, {17, 0xFF24293B}, {20, 0xFF2B3042}, {22, 0xFF2F3446}, {24, 0xFF33394B}, {30, 0xFF414659}, {40, 0xFF595E72}, {60, 0xFF8B90A5}, {80, 0xFFC1C5DD}, {90, 0xFFDDE1F9}, {95, 0xFFEEF0FF}, {99, 0xFFFEFBFF}, {100, 0xFFFFFFFF}}},
    {"tertiary", 332.3876981366206, 24, {{0, 0xFF000000}, {4, 0xFF1C051C}, {6, 0xFF220A22}, {10, 0xFF2B122B}, {12, 0xFF30162F}, {17, 0xFF3B213A}, {20, 0xFF422740}, {22, 0xFF472B45}, {24, 0xFF4C304A}, {30, 0xFF5A3D58}, {40, 0xFF745470}, {60, 0xFFA986A4}, {80, 0xFFE2BBDB}, {90, 0xFFFFD6F8}, {95, 0xFFFFEBF9}, {99, 0xFFFFFBFF}, {100, 0xFFFFFFFF}}},
    {"neutral", 272.3876981366206, 6, {{0, 0xFF000000}, {4, 0xFF0D0E13}, {6, 0xFF121318}, {10, 0xFF1A1B21}, {12, 0xFF1E1F25}, {17, 0xFF292A2F}, {20, 0xFF2F3036}, {22, 0xFF34343A}, {24, 0xFF38393F}, {30, 0xFF46464C}, {40, 0xFF5D5E64}, {60, 0xFF909097}, {80, 0xFFC6C6CD}, {90, 0xFFE3E2E9}, {95, 0xFFF1F0F7}, {99, 0xFFFEFBFF}, {100, 0xFFFFFFFF}}},
    {"neutralVariant", 272.3876981366206, 8, {{0, 0xFF000000}, {4, 0xFF0C0E15}, {6, 0xFF11131A}, {10, 0xFF191B23}, {12, 0xFF1D1F27}, {17, 0xFF282A31}, {20, 0xFF2E3038}, {22, 0xFF33343C}, {24, 0xFF373941}, {30, 0xFF45464F}, {40, 0xFF5D5E67}, {60, 0xFF8F909A}, {80, 0xFFC5C6D0}, {90, 0xFFE2E2EC}, {95, 0xFFF0F0FA}, {99, 0xFFFEFBFF}, {100, 0xFFFFFFFF}}},
    {"error", 25, 84, {{0, 0xFF000000}, {4, 0xFF280001}, {6, 0xFF310001}, {10, 0xFF410002}, {12, 0xFF490002}, {17, 0xFF5C0004}, {20, 0xFF690005}, {22, 0xFF710005}, {24, 0xFF790006}, {30, 0xFF93000A}, {40, 0xFFBA1A1A}, {60, 0xFFFF5449}, {80, 0xFFFFB4AB}, {90, 0xFFFFDAD6}, {95, 0xFFFFEDEA}, {99, 0xFFFFFBFF}, {100, 0xFFFFFFFF}}},
};

// The name only labels the test row; the role is what gets looked up.
struct RoleFixture
{
    const char *name;
    Role role;
    Argb argb;
};

// The dark scheme of the seed at standard contrast.
const std::vector<RoleFixture> referenceRoles{
    {"background", Role::background, 0xFF121318},
    {"on_background", Role::onBackground, 0xFFE3E2E9},
    {"surface", Role::surface, 0xFF121318},
    {"surface_dim", Role::surfaceDim, 0xFF121318},
    {"surface_bright", Role::surfaceBright, 0xFF38393F},
    {"surface_container_lowest", Role::surfaceContainerLowest, 0xFF0D0E13},
    {"surface_container_low", Role::surfaceContainerLow, 0xFF1A1B21},
    {"surface_container", Role::surfaceContainer, 0xFF1E1F25},
    {"surface_container_high", Role::surfaceContainerHigh, 0xFF292A2F},
    {"surface_container_highest", Role::surfaceContainerHighest, 0xFF34343A},
    {"on_surface", Role::onSurface, 0xFFE3E2E9},
    {"on_surface_variant", Role::onSurfaceVariant, 0xFFC5C6D0},
    {"outline", Role::outline, 0xFF8F909A},
    {"outline_variant", Role::outlineVariant, 0xFF45464F},
    {"inverse_surface", Role::inverseSurface, 0xFFE3E2E9},
    {"inverse_on_surface", Role::inverseOnSurface, 0xFF2F3036},
    {"primary", Role::primary, 0xFFB4C5FF},
    {"on_primary", Role::onPrimary, 0xFF1A2D60},
    {"primary_container", Role::primaryContainer, 0xFF334478},
    {"on_primary_container", Role::onPrimaryContainer, 0xFFDBE1FF},
    {"primary_fixed", Role::primaryFixed, 0xFFDBE1FF},
    {"primary_fixed_dim", Role::primaryFixedDim, 0xFFB4C5FF},
    {"on_primary_fixed", Role::onPrimaryFixed, 0xFF00174B},
    {"on_primary_fixed_variant", Role::onPrimaryFixedVariant, 0xFF334478},
    {"inverse_primary", Role::inversePrimary, 0xFF4B5C92},
    {"secondary", Role::secondary, 0xFFC1C5DD},
    {"on_secondary", Role::onSecondary, 0xFF2B3042},
    {"secondary_container", Role::secondaryContainer, 0xFF414659},
    {"on_secondary_container", Role::onSecondaryContainer, 0xFFDDE1F9},
    {"secondary_fixed", Role::secondaryFixed, 0xFFDDE1F9},
    {"secondary_fixed_dim", Role::secondaryFixedDim, 0xFFC1C5DD},
    {"on_secondary_fixed", Role::onSecondaryFixed, 0xFF161B2C},
    {"on_secondary_fixed_variant", Role::onSecondaryFixedVariant, 0xFF414659},
    {"tertiary", Role::tertiary, 0xFFE2BBDB},
    {"on_tertiary", Role::onTertiary, 0xFF422740},
    {"tertiary_container", Role::tertiaryContainer, 0xFF5A3D58},
    {"on_tertiary_container", Role::onTertiaryContainer, 0xFFFFD6F8},
    {"tertiary_fixed", Role::tertiaryFixed, 0xFFFFD6F8},
    {"tertiary_fixed_dim", Role::tertiaryFixedDim, 0xFFE2BBDB},
    {"on_tertiary_fixed", Role::onTertiaryFixed, 0xFF2B122B},
    {"on_tertiary_fixed_variant", Role::onTertiaryFixedVariant, 0xFF5A3D58},
    {"error", Role::error, 0xFFFFB4AB},
    {"on_error", Role::onError, 0xFF690005},
    {"error_container", Role::errorContainer, 0xFF93000A},
    {"on_error_container", Role::onErrorContainer, 0xFFFFDAD6},
    {"surface_variant", Role::surfaceVariant, 0xFF45464F},
    {"shadow", Role::shadow, 0xFF000000},
    {"scrim", Role::scrim, 0xFF000000},
    {"surface_tint", Role::surfaceTint, 0xFFB4C5FF},
};

// Masks off alpha and pads to six digits, so 0xFF00174B becomes #00174B. Comparisons made through
// this text therefore ignore alpha, while tonalPalettes() compares the full value.
QString hex(Argb argb)
{
    return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data.
class TestMaterialScheme : public QObject
{
    Q_OBJECT

private slots:
    void hctOfColour_data()
    {
        // QFETCH finds columns by name at run time, so names and types here must agree with those
        // in hctOfColour().
        QTest::addColumn<Argb>("argb");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::newRow("#000000") << Argb(0xFF000000) << 0.0 << 0.0 << 0.0;
        // White and the grey below have a small chroma, 2.87 and 1.90, so a neutral sRGB colour is
        // not expected to measure as zero. Only black does.
        QTest::newRow("#FFFFFF") << Argb(0xFFFFFFFF) << 209.49195947383808 << 2.8690352036774005 << 100.0;
        QTest::newRow("#FF0000") << Argb(0xFFFF0000) << 27.408225137158738 << 113.35788739379785 << 53.23288178584245;
        QTest::newRow("#00FF00") << Argb(0xFF00FF00) << 142.13989350764564 << 108.41006052028888 << 87.73703347354422;
        QTest::newRow("#0000FF") << Argb(0xFF0000FF) << 282.78817956187277 << 87.23069368032539 << 32.302586667249486;
        QTest::newRow("#FFFF00") << Argb(0xFFFFFF00) << 111.05113959255252 << 75.5094876234589 << 97.13824698129729;
        QTest::newRow("#808080") << Argb(0xFF808080) << 209.4938255695562 << 1.8960216149953222 << 53.58501345216902;
        QTest::newRow("#123E73") << Argb(0xFF123E73) << 261.4688115647702 << 39.138249038020064 << 26.191281820751698;
        QTest::newRow("#9DB4FF") << Argb(0xFF9DB4FF) << 272.3876981366206 << 43.277398992157 << 74.2093474659872;
    }
    void hctOfColour()
    {
        QFETCH(Argb, argb);
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        const Hct hct = Hct::fromArgb(argb);
        // The bound is absolute because black expects zeros, where a relative one would leave no
        // margin. On failure 17 significant digits are printed, enough to identify a double
        // exactly.
        QVERIFY2(std::abs(hct.hue - hue) < 1e-9, qPrintable(QString::number(hct.hue, 'g', 17)));
        QVERIFY2(std::abs(hct.chroma - chroma) < 1e-9, qPrintable(QString::number(hct.chroma, 'g', 17)));
        QVERIFY2(std::abs(hct.tone - tone) < 1e-9, qPrintable(QString::number(hct.tone, 'g', 17)));
    }

    // Including chroma the gamut cannot hold, where the solver falls back to the most
    // chromatic colour of that hue and tone.
    void colourOfHct_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::addColumn<Argb>("argb");
        // Chroma 0 takes the early exit in solveHct, which makes a grey from the tone alone and
        // ignores the hue.
        QTest::newRow("0 0 50") << 0.0 << 0.0 << 50.0 << Argb(0xFF777777);
        // Pure red measures 113.36 in chroma, so 113.4 asks for slightly more than it has and
        // should still end on red.
        QTest::newRow("27.4 113.4 53.2") << 27.4 << 113.4 << 53.2 << Argb(0xFFFF0000);
        QTest::newRow("120 60 90") << 120.0 << 60.0 << 90.0 << Argb(0xFFD6EE5B);
        QTest::newRow("282.7 36 40") << 282.7 << 36.0 << 40.0 << Argb(0xFF555992);
        // Chroma 200 is far out of reach at tone 10. The expected colour has no red at all, which
        // puts it on a face of the RGB cube, where the bisection ends up.
        QTest::newRow("209.5 200 10") << 209.5 << 200.0 << 10.0 << Argb(0xFF001F24);
        QTest::newRow("330 24 99") << 330.0 << 24.0 << 99.0 << Argb(0xFFFFFBFF);
        // These are the hue and chroma of the error palette at tone 80, so a solver error shows
        // here without a scheme involved.
        QTest::newRow("25 84 80") << 25.0 << 84.0 << 80.0 << Argb(0xFFFFB4AB);
    }
    void colourOfHct()
    {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        QFETCH(Argb, argb);
        // Comparing as text makes a mismatch print as two readable colours instead of two decimal
        // integers.
        QCOMPARE(hex(Hct::from(hue, chroma, tone).argb), hex(argb));
    }

    void tonalPalettes()
    {
        const DynamicScheme scheme = DynamicScheme::tonalSpot(seed, true);
        // The pointers lead into the scheme's own array, so the scheme has to outlive them.
        const std::vector<const TonalPalette *> palettes{
            &scheme.primaryPalette(), &scheme.secondaryPalette(), &scheme.tertiaryPalette(),
            &scheme.neutralPalette(), &scheme.neutralVariantPalette(), &scheme.errorPalette()};
        // A failed QCOMPARE returns from the test, so the loop never indexes past the shorter
        // list.
        QCOMPARE(palettes.size(), referencePalettes.size());
        for (size_t i = 0; i < palettes.size(); ++i) {
            const PaletteFixture &expected = referencePalettes[i];
            // The hue is computed from the seed and gets a tolerance; the chroma values are plain
            // constants such as 36 and 16.
            QVERIFY2(std::abs(palettes[i]->hue - expected.hue) < 1e-9, expected.name);
            QCOMPARE(palettes[i]->chroma, expected.chroma);
            for (const auto &[tone, argb] : expected.tones) {
                const Argb got = palettes[i]->tone(tone);
                // The tones are not separate test rows, so the message has to name the palette and
                // tone. The first mismatch ends the test and leaves later tones unchecked.
                QVERIFY2(got == argb, qPrintable(QStringLiteral("%1 tone %2: %3, expected %4")
                                                     .arg(expected.name)
                                                     .arg(tone)
                                                     .arg(hex(got), hex(argb))));
            }
        }
    }

    void darkRoles_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<Argb>("argb");
        // One row for each role lets the others still run when one is wrong.
        for (const RoleFixture &r : referenceRoles)
            QTest::newRow(r.name) << r.role << r.argb;
    }
    void darkRoles()
    {
        QFETCH(Role, role);
        QFETCH(Argb, argb);
        // A new scheme for each row starts with no resolved tones, so a result cannot depend on
        // which roles were asked for earlier.
        const DynamicScheme scheme = DynamicScheme::tonalSpot(seed, true);
        QCOMPARE(hex(scheme.argb(role)), hex(argb));
    }

    void referenceCoversEveryRole()
    {
        // A set counts a repeated role once, so a duplicate row cannot hide a missing one. The
        // expected count comes from the last enumerator, so a role added after
        // onTertiaryFixedVariant goes unnoticed until roleCount names it instead.
        std::set<Role> covered;
        for (const RoleFixture &r : referenceRoles)
            covered.insert(r.role);
        QCOMPARE(int(covered.size()), colour::roleCount);
    }
};

// Needs no display, as this main creates a QCoreApplication rather than a GUI one.
QTEST_GUILESS_MAIN(TestMaterialScheme)
#include "test_material_scheme.moc"
