// @ts-check
// The four characteristic curves as SVG, drawn from the plot data the model
// computes (points, fitted line, sampled model curve) and its axis ranges.
'use strict';

(function () {
  const NS = 'http://www.w3.org/2000/svg';
  const W = 320;
  const H = 220;
  const M = { left: 52, right: 10, top: 26, bottom: 40 };

  /** @param {string} name @param {Record<string, string|number>} attrs @param {string} [text] */
  function el(name, attrs, text) {
    const node = document.createElementNS(NS, name);
    for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, String(v));
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function plotSvg(plot, withModel, model, sep) {
    const xs = plot.points.map(p => p[0]);
    const ys = plot.points.map(p => p[1]);
    if (withModel) for (const p of plot.model) { xs.push(p[0]); ys.push(p[1]); }
    const ax = model.axis(Math.min(0, ...xs), Math.max(...xs), 5, sep);
    const ay = model.axis(Math.min(0, ...ys), Math.max(...ys), 5, sep);
    const px = x => M.left + ((x - ax.min) / (ax.max - ax.min || 1)) * (W - M.left - M.right);
    const py = y => H - M.bottom - ((y - ay.min) / (ay.max - ay.min || 1)) * (H - M.top - M.bottom);
    const title = plot.description;
    const svg = el('svg', { xmlns: NS, viewBox: `0 0 ${W} ${H}`, role: 'img', 'aria-label': title, class: 'courbe' });
    svg.append(el('rect', { x: 0, y: 0, width: W, height: H, fill: '#fff' }));
    svg.append(el('text', { x: W / 2, y: 16, 'text-anchor': 'middle', 'font-size': 12, 'font-weight': 'bold' }, plot.heading));
    ax.ticks.forEach((t, i) => {
      svg.append(el('line', { x1: px(t), x2: px(t), y1: M.top, y2: H - M.bottom, stroke: '#ddd' }));
      svg.append(el('text', { x: px(t), y: H - M.bottom + 14, 'text-anchor': 'middle', 'font-size': 10 }, ax.labels[i]));
    });
    ay.ticks.forEach((t, i) => {
      svg.append(el('line', { x1: M.left, x2: W - M.right, y1: py(t), y2: py(t), stroke: '#ddd' }));
      svg.append(el('text', { x: M.left - 4, y: py(t) + 3, 'text-anchor': 'end', 'font-size': 10 }, ay.labels[i]));
    });
    svg.append(el('text', { x: W / 2, y: H - 6, 'text-anchor': 'middle', 'font-size': 10 }, plot.axisTitle));
    svg.append(el('rect', { x: M.left, y: M.top, width: W - M.left - M.right, height: H - M.top - M.bottom, fill: 'none', stroke: '#000' }));
    if (withModel && plot.model.length > 1) {
      svg.append(el('polyline', { points: plot.model.map(p => `${px(p[0])},${py(p[1])}`).join(' '), fill: 'none', stroke: '#c00', 'stroke-dasharray': '4 3' }));
    }
    for (const [x, y] of plot.points) svg.append(el('circle', { cx: px(x), cy: py(y), r: 3, fill: '#004a99' }));
    return svg;
  }

  /** Draws the plots into `box`; the model curves only when the teacher shows the constants. */
  function draw(box, plots, withModel, model, sep) {
    box.textContent = '';
    if (!plots.length) {
      box.append(Object.assign(document.createElement('p'), { textContent: model.noCurvesYet() }));
      return;
    }
    for (const plot of plots) {
      const figure = document.createElement('figure');
      figure.append(plotSvg(plot, withModel, model, sep));
      box.append(figure);
    }
  }

  /** One SVG document holding the four curves side by side in two rows. */
  function svgText(box) {
    const svgs = [...box.querySelectorAll('svg')];
    if (!svgs.length) return '';
    const all = el('svg', { xmlns: NS, width: 2 * W, height: Math.ceil(svgs.length / 2) * H, viewBox: `0 0 ${2 * W} ${Math.ceil(svgs.length / 2) * H}` });
    svgs.forEach((s, i) => {
      const g = el('g', { transform: `translate(${(i % 2) * W},${Math.floor(i / 2) * H})` });
      for (const child of s.childNodes) g.append(child.cloneNode(true));
      all.append(g);
    });
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + new XMLSerializer().serializeToString(all);
  }

  /** The same drawing as a PNG, twice the size for print. */
  function pngBlob(box) {
    const text = svgText(box);
    if (!text) return Promise.resolve(null);
    return new Promise(resolve => {
      const img = new Image();
      img.onload = () => {
        const canvas = document.createElement('canvas');
        canvas.width = img.width * 2;
        canvas.height = img.height * 2;
        const ctx = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
        ctx.scale(2, 2);
        ctx.drawImage(img, 0, 0);
        canvas.toBlob(resolve, 'image/png');
      };
      img.onerror = () => resolve(null);
      img.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(text);
    });
  }

  /** @type {any} */ (window).ArdemixCourbes = { draw, svgText, pngBlob };
})();
