// What a screenshot shows: colours at points, and the movie's box in the
// window.
"use strict";

const { newTab } = require("../watched_tabs.js");

// The colour at each point of a PNG, read in a blank tab.
async function colours(browser, png, points) {
  const tab = await newTab(browser);
  try {
    return await tab.evaluate(async ([data, at]) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return at.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
    }, [png.toString("base64"), points]);
  } finally {
    await tab.close();
  }
}

const near = (a, b, within = 2) => Math.abs(a - b) <= within;
// Whether the movie's box has the movie's shape and lies inside the window
// (a window just resized still shows the old box, squeezed).
const fitted = (box, width, height) => near(box.width / box.height, 550 / 400, 0.02) && box.x >= -1 && box.y >= -1 &&
  box.x + box.width <= width + 1 && box.y + box.height <= height + 1 && (near(box.width, width) || near(box.height, height, 60));
const dark = ([r, g, b]) => r < 60 && g < 60 && b < 60;
const white = ([r, g, b]) => r > 240 && g > 240 && b > 240;

module.exports = { colours, near, fitted, dark, white };
