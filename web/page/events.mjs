// What the page tells of itself as it goes, for whatever watches it (the
// browser tests and the benchmark do, through a script of their own): DOM
// events on the document, named `suite-` and what happened, with what there
// is to know in `detail`. Nothing in the page listens to them.
//   suite-start     {palette}       the console has started; its 16 colours as CSS rgb()
//   suite-layout    {name, font, cellWidth, cellHeight, keyboardUp}
//   suite-present   {keyEventAt}    a screen was drawn; the time stamp of the key it answers, if any
//   suite-cursor    {row, column, visible}
//   suite-key       {bytes}         the program took a key
//   suite-wait                      the program waits for a key
//   suite-tone      {tone}          a tone was handed; its record fills in when it is scheduled
//   suite-audio     {context}       the page made its AudioContext
//   suite-announce  {text}          the live region announced `text`
//   suite-ended     {status}        the program ended
//   suite-handover                  the tab is on its way to the index page
export function tell(name, detail = null) {
  document.dispatchEvent(new CustomEvent(`suite-${name}`, { detail }));
}
