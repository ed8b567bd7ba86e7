// @ts-check
// The bench's sliders under a finger as under a mouse. The browser's own
// handling of a range input jumps the thumb to where a finger lands, even
// when the finger only meant to scroll the page; here the slider takes the
// pointer itself:
// - a touch that moves vertically scrolls the page (the browser's own
//   scrolling) and never moves the slider;
// - a touch that moves horizontally drags the thumb from where it stands,
//   without a jump; a tap on the slider only chooses it;
// - a mouse or a pen does what it does on any slider: the thumb goes where
//   it is pressed and follows the drag;
// - beside each slider a − and a + button (44 px or more) move it by one of
//   its own steps, and again and again while held.
// The keyboard and assistive technologies keep the input itself. Every
// change goes through the input's own "input" event, as a drag's would.
'use strict';

(function () {
  const HOLD_DELAY_MS = 400;
  const REPEAT_MS = 80;
  // A touch is a drag once it has moved this far, mostly sideways.
  const DRAG_PX = 8;

  /** @param {HTMLInputElement} input @param {number} value */
  function setValue(input, value) {
    const clamped = Math.max(Number(input.min), Math.min(Number(input.max), Math.round(value)));
    if (clamped === Number(input.value)) return;
    input.value = String(clamped);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }

  /** The position under `clientX`, as the browser lays the thumb out on the track. @param {HTMLInputElement} input @param {number} clientX */
  function positionAt(input, clientX) {
    const box = input.getBoundingClientRect();
    const thumb = parseFloat(getComputedStyle(input).getPropertyValue('--pouce')) || 20;
    const ratio = (clientX - box.left - thumb / 2) / Math.max(1, box.width - thumb);
    return Number(input.min) + ratio * (Number(input.max) - Number(input.min));
  }

  /** @param {HTMLInputElement} input */
  function pixelsPerStep(input) {
    const box = input.getBoundingClientRect();
    const thumb = parseFloat(getComputedStyle(input).getPropertyValue('--pouce')) || 20;
    return Math.max(1, box.width - thumb) / Math.max(1, Number(input.max) - Number(input.min));
  }

  /** The track: takes the pointer in the input's place. @param {HTMLInputElement} input @param {HTMLElement} track */
  function takePointer(input, track) {
    /** @type {{ id: number, x: number, y: number, from: number, dragging: boolean, touch: boolean } | null} */
    let press = null;
    track.addEventListener('pointerdown', e => {
      if (input.disabled || (e.pointerType === 'mouse' && e.button !== 0)) return;
      const touch = e.pointerType === 'touch';
      press = { id: e.pointerId, x: e.clientX, y: e.clientY, from: Number(input.value), dragging: !touch, touch };
      if (!touch) {
        // A mouse or a pen: the thumb goes where it is pressed, and follows.
        e.preventDefault();
        input.focus();
        track.setPointerCapture(e.pointerId);
        setValue(input, positionAt(input, e.clientX));
      }
    });
    track.addEventListener('pointermove', e => {
      if (!press || e.pointerId !== press.id) return;
      if (!press.dragging) {
        const dx = Math.abs(e.clientX - press.x);
        const dy = Math.abs(e.clientY - press.y);
        if (dx < DRAG_PX || dx <= dy) return;
        press.dragging = true;
        input.focus();
        track.setPointerCapture(e.pointerId);
      }
      if (press.touch) setValue(input, press.from + (e.clientX - press.x) / pixelsPerStep(input));
      else setValue(input, positionAt(input, e.clientX));
    });
    const end = (/** @type {PointerEvent} */ e) => {
      if (!press || e.pointerId !== press.id) return;
      // A tap chooses the slider; a scroll (the browser cancels the pointer) leaves it.
      if (e.type === 'pointerup' && press.touch && !press.dragging) input.focus();
      if (press.dragging && Number(input.value) !== press.from) input.dispatchEvent(new Event('change', { bubbles: true }));
      press = null;
    };
    track.addEventListener('pointerup', end);
    track.addEventListener('pointercancel', end);
    // The mouse events a browser sends after a tap would take the focus
    // away from the slider just chosen.
    track.addEventListener('mousedown', e => e.preventDefault());
  }

  /**
   * A − or + button: one step per press, and more while held.
   * @param {HTMLInputElement} input @param {number} direction @param {string} name
   */
  function stepButton(input, direction, name) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'pas';
    button.textContent = direction < 0 ? '−' : '+';
    button.setAttribute('aria-label', `${name} : un cran ${direction < 0 ? 'de moins' : 'de plus'}`);
    // The slider itself has the keyboard; the buttons are for pointers and
    // assistive technologies, which reach them without a tab stop.
    button.tabIndex = -1;
    /** @type {ReturnType<typeof setTimeout> | undefined} */
    let timer;
    let pressed = false;
    const step = () => {
      if (!input.disabled) setValue(input, Number(input.value) + direction);
    };
    const stop = () => {
      clearTimeout(timer);
      timer = undefined;
    };
    button.addEventListener('pointerdown', e => {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      // The focus stays where it was (the slider, for the keys).
      e.preventDefault();
      pressed = true;
      button.setPointerCapture(e.pointerId);
      step();
      const repeat = () => {
        step();
        timer = setTimeout(repeat, REPEAT_MS);
      };
      timer = setTimeout(repeat, HOLD_DELAY_MS);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, stop);
    // A press already stepped; a click without a pointer (a screen reader's
    // action, Enter or Space) steps once.
    button.addEventListener('click', () => {
      if (!pressed) step();
      pressed = false;
    });
    button.addEventListener('contextmenu', e => e.preventDefault());
    return button;
  }

  /** Wraps each slider with its buttons and takes its pointer. @param {HTMLInputElement[]} inputs */
  function prepare(inputs) {
    for (const input of inputs) {
      const name = input.getAttribute('aria-label') ?? '';
      const row = document.createElement('div');
      row.className = 'curseur';
      const track = document.createElement('div');
      track.className = 'piste';
      input.replaceWith(row);
      track.append(input);
      row.append(stepButton(input, -1, name), track, stepButton(input, 1, name));
      takePointer(input, track);
    }
  }

  /** @type {any} */ (window).ArdemixCurseurs = { prepare };
})();
