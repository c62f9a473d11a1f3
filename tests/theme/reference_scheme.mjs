// Prints the reference numbers that test_material_scheme.cpp keeps as its fixture.
// Run once, outside the repository, against the public reference implementation:
//   npm install @material/material-color-utilities esbuild
//   npx esbuild reference_scheme.mjs --bundle --platform=node --format=esm --outfile=ref.bundle.mjs
//   node ref.bundle.mjs
import {
  Hct, MaterialDynamicColors, SchemeTonalSpot, TonalPalette, argbFromHex, hexFromArgb,
} from '@material/material-color-utilities';

const seed = argbFromHex('#9DB4FF');
const hct = Hct.fromInt(seed);
console.log(`seed hct ${hct.hue} ${hct.chroma} ${hct.tone}`);

// HCT round trips of a few colours, for the colour-space layer on its own.
for (const hex of ['#000000', '#FFFFFF', '#FF0000', '#00FF00', '#0000FF', '#FFFF00', '#808080', '#123E73', '#9DB4FF']) {
  const c = Hct.fromInt(argbFromHex(hex));
  console.log(`hct ${hex} ${c.hue} ${c.chroma} ${c.tone}`);
}
// Solving back from hue, chroma and tone, including chroma out of gamut.
for (const [h, c, t] of [[0, 0, 50], [27.4, 113.4, 53.2], [120, 60, 90], [282.7, 36, 40], [209.5, 200, 10], [330, 24, 99], [25, 84, 80]]) {
  console.log(`solve ${h} ${c} ${t} ${hexFromArgb(Hct.from(h, c, t).toInt())}`);
}

const scheme = new SchemeTonalSpot(hct, true, 0.0);
const palettes = {
  primary: scheme.primaryPalette, secondary: scheme.secondaryPalette, tertiary: scheme.tertiaryPalette,
  neutral: scheme.neutralPalette, neutralVariant: scheme.neutralVariantPalette, error: scheme.errorPalette,
};
for (const [name, p] of Object.entries(palettes)) {
  const tones = [0, 4, 6, 10, 12, 17, 20, 22, 24, 30, 40, 60, 80, 90, 95, 99, 100];
  console.log(`palette ${name} ${p.hue} ${p.chroma} ` + tones.map((t) => `${t}=${hexFromArgb(p.tone(t))}`).join(' '));
}
// The roles of the 2021 colour system (primary_dim and its kind belong to a later one).
const later = new Set(['primary_dim', 'secondary_dim', 'tertiary_dim', 'error_dim']);
const m = new MaterialDynamicColors();
const roles = [...m.allColors.filter((c) => !later.has(c.name)),
  m.surfaceVariant(), m.shadow(), m.scrim(), m.surfaceTint()];
for (const color of roles) {
  console.log(`role ${color.name} ${hexFromArgb(color.getArgb(scheme))}`);
}
