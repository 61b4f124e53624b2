// The profile drawn on screen written as an SVG picture, for download: the
// same curve, marks, melting line, ticks and titles as the chart, in the
// page's culture.
"use strict";

// eslint-disable-next-line no-unused-vars
function profileSvg({title, curve, centre, surface, melting, lowest, highest, rTicks, tTicks, xTitle, yTitle,
  labels, culture}) {
  const [width, height] = [720, 440];
  const box = {left: 80, right: width - 24, top: 48, bottom: height - 92};
  const x = (value) => box.left + (value / surface.x) * (box.right - box.left);
  const y = (value) => box.bottom - ((value - lowest) / (highest - lowest)) * (box.bottom - box.top);
  const escape = (text) => text.replace(/[&<>"]/g, (c) => ({"&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;"})[c]);
  const text = (at, content, more = "") =>
    `<text x="${at[0].toFixed(1)}" y="${at[1].toFixed(1)}" ${more}>${escape(content)}</text>`;
  const tick = (value, decimals) => {
    const fixed = Math.abs(value).toFixed(decimals).replace(".", culture.decimal);
    return value < 0 && !/^[0.,]*$/.test(fixed) ? culture.minus + fixed : fixed;
  };
  const parts = [
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}" ` +
      "font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">",
    `<rect width="${width}" height="${height}" fill="#fff"/>`,
    text([width / 2, 26], title, "text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\""),
  ];
  for (const value of rTicks.values) {
    parts.push(`<line x1="${x(value)}" x2="${x(value)}" y1="${box.top}" y2="${box.bottom}" stroke="#e5e5e5"/>`,
      text([x(value), box.bottom + 16], tick(value, rTicks.decimals), "text-anchor=\"middle\""));
  }
  for (const value of tTicks.values) {
    parts.push(`<line x1="${box.left}" x2="${box.right}" y1="${y(value)}" y2="${y(value)}" stroke="#e5e5e5"/>`,
      text([box.left - 6, y(value) + 4], tick(value, tTicks.decimals), "text-anchor=\"end\""));
  }
  parts.push(`<rect x="${box.left}" y="${box.top}" width="${box.right - box.left}" height="${box.bottom - box.top}" ` +
    "fill=\"none\" stroke=\"#888\"/>",
  text([(box.left + box.right) / 2, box.bottom + 36], xTitle, "text-anchor=\"middle\""),
  text([18, (box.top + box.bottom) / 2], yTitle, `text-anchor="middle" transform="rotate(-90 18 ${(box.top +
    box.bottom) / 2})"`));
  if (melting !== null) {
    parts.push(`<line x1="${box.left}" x2="${box.right}" y1="${y(melting)}" y2="${y(melting)}" stroke="#000" ` +
      "stroke-width=\"1.5\" stroke-dasharray=\"6 4\"/>");
  }
  const points = curve.map((p) => `${x(p.x).toFixed(2)},${y(p.y).toFixed(2)}`).join(" ");
  parts.push(`<polyline points="${points}" fill="none" stroke="#c0392b" stroke-width="2.5"/>`,
    `<circle cx="${x(centre.x)}" cy="${y(centre.y)}" r="5.5" fill="#8e1b10"/>`,
    `<circle cx="${x(surface.x)}" cy="${y(surface.y)}" r="5.5" fill="#1f4e9a"/>`);
  labels.forEach(([label, colour], i) => {
    const at = [box.left + (i % 2) * 320, height - 36 + Math.floor(i / 2) * 18];
    parts.push(`<circle cx="${at[0] + 6}" cy="${at[1] - 4}" r="5" fill="${colour}"/>`,
      text([at[0] + 16, at[1]], label));
  });
  parts.push("</svg>\n");
  return parts.join("\n");
}
